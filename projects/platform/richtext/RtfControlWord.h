// The RTF reader's control words: each word it acts on, found by its name in one binary search of a
// table sorted when the program is built, in place of a comparison with every name in turn.
#pragma once
#include <cstdint>
#include <string_view>

namespace bn::richtext {

// The words the reader acts on by name, each on its own.
#define BN_RTF_WORDS(X)                                                                                             \
    X(ansi) X(ansicpg) X(b) X(bin) X(blue) X(box) X(brdrb) X(brdrbar) X(brdrbtw) X(brdrcf) X(brdrl) X(brdrr)        \
    X(bkmkend) X(bkmkstart)                                                                                         \
    X(brdrt) X(brsp) X(cb) X(cbpat) X(cell) X(cellx) X(cf) X(chbrdr) X(chcbpat) X(clcbpat) X(clmgf) X(clmrg)        \
    X(clvmgf) X(clvmrg) X(colortbl) X(cpg) X(deff) X(dibitmap) X(emfblip) X(f) X(fcharset) X(fi) X(field)          \
    X(fldinst) X(fldrslt) X(fonttbl) X(fs) X(green) X(highlight) X(i) X(ilvl) X(intbl) X(itap) X(jpegblip)         \
    X(levelnfc) X(levelnfcn) X(li) X(lin) X(list) X(listid) X(listlevel) X(listoverridetable) X(listtable) X(ls)   \
    X(levelnorestart) X(levelstartat) X(leveltext) X(lfolevel) X(listoverride) X(listoverridestartat)               \
    X(pnstart) X(pntxta) X(pntxtb)                                                                                  \
    X(mac) X(macpict) X(nestcell) X(nesttableprops) X(nosupersub) X(object) X(page) X(par) X(pard) X(pc) X(pca)    \
    X(pich) X(pichgoal) X(picscalex) X(picscaley) X(pict) X(picw) X(picwgoal) X(plain) X(pmmetafile) X(pn)         \
    X(pndec) X(pngblip) X(pnlcltr) X(pnlcrm) X(pnlvlblt) X(pnlvlcont) X(pnucltr) X(pnucrm) X(qc) X(qj) X(ql) X(qr) X(red)       \
    X(result) X(ri) X(rin) X(row) X(sa) X(sb) X(sect) X(shppict) X(strike) X(striked) X(sub) X(super) X(tb)        \
    X(tqc) X(tqdec) X(tqr) X(trowd) X(tx) X(u) X(uc) X(ud) X(ul) X(uld) X(uldash) X(uldb) X(ulnone) X(ulth) X(ulw) \
    X(ulwave) X(upr) X(wbitmap) X(wmetafile)

enum class RtfWord : std::uint8_t {
    Unknown, // a word the reader does not act on by name
#define BN_RTF_WORD_ENUM(name) name,
    BN_RTF_WORDS(BN_RTF_WORD_ENUM)
#undef BN_RTF_WORD_ENUM
    SkippedDestination, // a destination whose content the reader does not read (\info, \header...)
    Special,            // a word that stands for one character (\tab, \emdash...)
};

struct RtfWordEntry {
    std::string_view name;
    RtfWord word;
    char16_t character; // of a Special
};

// The entry of the control word `name`; its word is Unknown when the reader does not know it.
RtfWordEntry lookupRtfWord(std::string_view name);

} // namespace bn::richtext
