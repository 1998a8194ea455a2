#include "platform/richtext/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <string>

namespace bn::richtext {

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

namespace {

const char* iconvName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 65001: return "UTF-8";
    default: return "CP1252";
    }
}

// One converter per known code page for the process, kept by its iconv name so that any number of
// unknown code pages in a document share the 1252 one; iconv_t keeps shift state, so each use
// resets it. The mutex keeps two documents read at once from sharing a converter mid-call.
struct Converters {
    ~Converters()
    {
        for (auto& [name, cd] : byName)
            if (cd != iconv_t(-1)) iconv_close(cd);
    }
    std::map<std::string, iconv_t> byName;
};

std::mutex g_mutex;

iconv_t converter(int codePage)
{
    static Converters converters;
    const std::string name = iconvName(codePage);
    auto found = converters.byName.find(name);
    if (found != converters.byName.end()) return found->second;
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == iconv_t(-1)) cd = iconv_open("UTF-16LE", "CP1252");
    converters.byName.emplace(name, cd);
    return cd;
}

} // namespace

QString decodeCodePage(int codePage, const QByteArray& bytes)
{
    QString result;
    if (bytes.isEmpty()) return result;
    std::lock_guard lock(g_mutex);
    iconv_t cd = converter(codePage);
    if (cd == iconv_t(-1)) return QString::fromLatin1(bytes);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out(bytes.size() * 4 + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1)) break;
        if (errno == E2BIG) break;  // cannot happen with four bytes out per byte in
        // An invalid or incomplete sequence: one replacement character for its first byte.
        if (outLeft < 2) break;
        *o++ = char(0xFD);
        *o++ = char(0xFF);
        outLeft -= 2;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    const qsizetype written = out.size() - qsizetype(outLeft);
    return QString(reinterpret_cast<const QChar*>(out.constData()), written / 2);
}

} // namespace bn::richtext
