#include "platform/richtext/RtfReader.h"

#include "platform/richtext/BookmarkSet.h"
#include "platform/richtext/CodePage.h"
#include "platform/richtext/ListDefinition.h"
#include "platform/richtext/ListMarker.h"
#include "platform/richtext/RtfControlWord.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/TableGrid.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace bn::richtext {

namespace {

constexpr int MaxTableColumns = 64;
// Bookmarks open at once, and the length of a name; beyond them a bookmark is not kept.
constexpr qsizetype MaxOpenBookmarks = 64;
constexpr qsizetype MaxBookmarkName = 256;
constexpr int MaxLists = 4096;  // list definitions and overrides a file may hold
constexpr double TwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels an inch

// The document as the reader collects it, before it goes into the QTextDocument in one pass.
struct Run {
    QString text;
    QTextCharFormat format;
    bool image = false;
};

struct Paragraph {
    QTextBlockFormat format;
    std::vector<Run> runs;
    int listKey = 0;  // 0: not in a list; \ls, or below 0 an old-style list
    int listLevel = 0;
    bool hasContent() const { return !runs.empty(); }
};

struct Cell {
    std::vector<Paragraph> paragraphs;
};

struct CellDef {
    int right = 0;  // \cellx, twips from the row's left edge
    int fill = 0;   // colour table index, 0 none
    int border = 0;
    int hmerge = 0;  // 1 first of cells merged across (\clmgf), 2 merged into the one before (\clmrg)
    int vmerge = 0;  // 1 first of cells merged down (\clvmgf), 2 merged into the one above (\clvmrg)
};

struct Row {
    std::vector<Cell> cells;
    std::vector<CellDef> defs;
};

struct Table {
    std::vector<Row> rows;
};

using Block = std::variant<Paragraph, Table>;

struct CharState {
    int font = -1;
    int halfPoints = 0;  // 0: no size given, the text shows in the editor's
    bool bold = false, italic = false, underline = false, strike = false;
    int fore = 0, back = 0;
    int vertical = 0;  // 1 superscript, 2 subscript
    QString link;
    bool operator==(const CharState&) const = default;
};

// An old-style list item's numbering (\pn): its style, the number to start at, the text around it.
struct PnList {
    int style = 0;  // QTextListFormat::Style, 0 no list
    int start = 1;
    bool startGiven = false;  // \pnstart: after a paragraph of no such list, numbers begin there again
    bool continued = false;   // \pnlvlcont: a paragraph of the item before, without a number of its own
    QString before, after;
};

struct ParaState {
    int align = 0;  // 0 left, 1 centre, 2 right, 3 justified
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool inTable = false;
    int itap = 0;   // table nesting: 2 and more is a table inside a cell, whose cells become paragraphs
    int shade = 0;  // background colour index (\cbpat), 0 none
    QString borders;  // the paragraph's border words, kept for writing (ParagraphBordersProperty)
    int ls = 0, ilvl = 0;
    PnList pn;
};

enum class Dest {
    Text, Skip, FontTable, ColorTable, Picture, FieldInst, ListTable, ListOverrides, LevelText, Pn, PnText, Bookmark
};

struct Group {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    qsizetype start = 0;  // offset of the group's opening brace
    int pnOwner = -1;     // the group whose paragraph an old-style \pn group describes
    bool pnAfter = false;  // a \pn text group holds the text after the number (\pntxta)
    // Inside \upr, whose first part is the text for readers without Unicode: its \ud part is read
    // as the destination the \upr group stood in.
    bool upr = false;
    Dest uprOuter = Dest::Text;
    bool bookmarkEnd = false;  // a \bkmkend group: its text names the bookmark that ends
};

struct FontEntry {
    QString name;
    int codePage = 0;
};

struct Picture {
    QByteArray kind;
    QByteArray data;
    int nibble = -1;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int owner = 0;  // depth of the \pict group
    qsizetype word = 0;  // offset of the \pict word
};

struct Field {
    int depth = 0;
    QString instruction;
    QString href;
};

// A \listoverride: the list it numbers, and the numbers its levels start at instead of the list's.
struct ListOverride {
    int listId = 0;
    std::array<std::optional<int>, ListLevels> start;
};

// A list the file defines, as its items go into the document.
struct ListInfo {
    ListDefinition definition;
    int identity = 0;
};

// The \levelstartat and \pnstart a list keeps; word processors take no more.
int startNumber(int param)
{
    return std::clamp(param, 0, 32767);
}

// Text of a list's marker without the control characters, which no reader shows; placeholders stay.
QString cleanMarkerText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < ListLevels || c.unicode() >= 0x20) out += c;
    }
    return out;
}

// Control characters are no text a note shows (the writer has no way to write them); tab and the
// line ends, which end a paragraph, stay.
bool isDroppedControl(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

class Reader {
public:
    explicit Reader(const QByteArray& rtf, qsizetype maxCharacters = -1) : m_in(rtf), m_left(maxCharacters) {}
    bool parse(QString* error);
    // Builds the first `count` blocks read (all by default) into `document`.
    void build(QTextDocument& document, size_t count = SIZE_MAX);
    bool cut() const { return m_cut; }
    // Hands the text on to `piece` as it is read, in documents of `blocks` top-level paragraphs or
    // more (readRtfInPieces); build then builds what is left.
    void readInPieces(const RtfPiece& piece, size_t blocks)
    {
        m_piece = &piece;
        m_pieceBlocks = std::max<size_t>(blocks, 1);
    }

private:
    bool fail(QString* error, const char* why)
    {
        if (error) *error = QString::fromLatin1(why);
        return false;
    }
    Group& top() { return m_groups.back(); }
    void controlWord(QByteArrayView word, bool hasParam, int param, QString* error, bool& ok);
    void textByte(char c);
    void appendText(const QString& text);
    void flushBytes();
    void flushFontBytes();
    void finishFontEntry();
    // The paragraph read so far, ended with the paragraph format `state`: a list item when it is one.
    Paragraph takeParagraph(const ParaState& state);
    void endParagraph();
    void handOnPiece();
    void endCell();
    void endRow();
    void closeGroup();
    void finishPicture();
    void finishFieldInstruction(Field& field);
    void finishBookmark(bool end);
    void cutRow();
    void endAtCut();
    void cutLongRun();
    void flushMarkerBytes();
    void finishMarkerText(const Group& group);
    ListLevel* levelBeingRead();
    int listKeyOf(const ParaState& state);
    QTextCharFormat charFormat(const CharState& state) const;
    QTextBlockFormat blockFormat(const ParaState& state) const;
    int codePage() const;
    std::optional<QColor> colour(int index) const;
    void emitParagraph(QTextCursor& cursor, const Paragraph& paragraph, bool fresh);
    void emitTable(QTextCursor& cursor, const Table& table);

    const QByteArray& m_in;
    qsizetype m_left;  // the characters of text still to read; below 0: no end
    bool m_cut = false;
    qsizetype m_nextRunCheck = 0;  // the pending bytes at which cutLongRun looks again
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    int m_skipChars = 0;  // characters still to skip after a \uN
    bool m_ignorableNext = false;
    int m_defaultCodePage = 1252;
    int m_defaultFont = -1;

    QMap<int, FontEntry> m_fonts;
    int m_fontNumber = -1;
    FontEntry m_fontEntry;
    QByteArray m_fontBytes;  // the entry's name as bytes in its code page, until a \u or its end
    std::vector<std::optional<QColor>> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;

    QByteArray m_pendingBytes;
    CharState m_pendingState;
    Paragraph m_paragraph;
    std::vector<Block> m_blocks;
    bool m_tableOpen = false;
    size_t m_tableCells = 0;  // cells in the tables so far
    size_t m_lastCutRow = SIZE_MAX;  // the block of the last row shown as text
    Row m_row;
    std::vector<CellDef> m_rowDefs;
    CellDef m_cellDef;
    bool m_afterNestedCell = false;  // nothing came since a nested table's cell ended
    bool m_paragraphBorder = false;  // border words describe a paragraph side (\brdrt, \box), not a cell's

    std::optional<Picture> m_picture;
    std::vector<Field> m_fields;
    QMap<int, ListDefinition> m_lists;  // by \listid
    QMap<int, ListOverride> m_overrides;  // by \ls
    ListDefinition m_listDef;  // the \list being read
    int m_listLevels = 0;      // its \listlevel groups so far
    int m_levelTexts = 0;      // a bit for each level that has its \leveltext
    int m_listId = 0;
    int m_listDepth = 0;       // the depth of its group
    ListOverride m_override;   // the \listoverride being read
    int m_overrideLevel = -1;  // its \lfolevel
    bool m_overrideStartAt = false;
    QByteArray m_markerBytes;  // a \leveltext or \pn text being read
    QString m_markerText;
    QHash<int, ListInfo> m_listInfos;  // by Paragraph::listKey; a list not here is bullets
    QHash<QString, int> m_pnLists;     // old-style lists by their numbering, each its own listKey below 0
    int m_pnListCount = 0;
    int m_lastPnKey = 0;  // the old-style list of the paragraph before, 0 for none

    CharState m_lastRunState;
    // The bookmarks open at this point: the text inside them is named by them (a link's anchor name).
    QStringList m_bookmarks;
    QString m_bookmarkName;  // of the \bkmkstart or \bkmkend group being read
    int m_bookmarkChanges = 0, m_lastRunBookmarks = 0;
    std::vector<QImage> m_images;                // pictures read, until they go into the document
    QHash<quint64, QTextList*> m_emitLists;      // lists made while building, by list and level

    const RtfPiece* m_piece = nullptr;
    size_t m_pieceBlocks = 0;
    bool m_numbered = false;  // an item of a list with numbers came: its numbers may go on anywhere after
};

int Reader::codePage() const
{
    const int font = m_pendingState.font >= 0 ? m_pendingState.font : m_defaultFont;
    auto found = m_fonts.find(font);
    if (found != m_fonts.end() && found->codePage > 0) return found->codePage;
    return m_defaultCodePage;
}

std::optional<QColor> Reader::colour(int index) const
{
    if (index <= 0 || size_t(index) >= m_colours.size()) return std::nullopt;
    return m_colours[size_t(index)];
}

QTextCharFormat Reader::charFormat(const CharState& s) const
{
    QTextCharFormat f;
    // Only a font named in the text sets a family, and only a size given a size: text without them
    // shows in the editor's font, and is written back without them.
    auto found = m_fonts.find(s.font);
    if (s.font >= 0 && found != m_fonts.end() && !found->name.isEmpty()) f.setFontFamilies({found->name});
    if (s.halfPoints != 0) f.setFontPointSize(std::clamp(s.halfPoints, 2, 3276) / 2.0);
    if (s.bold) f.setFontWeight(QFont::Bold);
    if (s.italic) f.setFontItalic(true);
    if (s.underline) f.setFontUnderline(true);
    if (s.strike) f.setFontStrikeOut(true);
    if (auto c = colour(s.fore)) f.setForeground(*c);
    if (auto c = colour(s.back)) f.setBackground(*c);
    if (s.vertical == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (s.vertical == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (!s.link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(s.link);
    }
    if (!m_bookmarks.isEmpty()) setBookmarks(f, m_bookmarks);
    return f;
}

QTextBlockFormat Reader::blockFormat(const ParaState& s) const
{
    QTextBlockFormat f;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    if (s.align > 0) f.setAlignment(aligns[std::min(s.align, 3)]);
    const bool listed = s.ls > 0 || (s.pn.style != 0 && !s.pn.continued);
    if (!listed) {
        if (s.left) f.setLeftMargin(s.left / TwipsPerPixel);
        if (s.first) f.setTextIndent(s.first / TwipsPerPixel);
    }
    if (s.right) f.setRightMargin(s.right / TwipsPerPixel);
    if (s.before) f.setTopMargin(s.before / TwipsPerPixel);
    if (s.after) f.setBottomMargin(s.after / TwipsPerPixel);
    if (auto c = colour(s.shade)) f.setBackground(*c);
    if (!s.borders.isEmpty()) f.setProperty(ParagraphBordersProperty, s.borders);
    if (!s.tabs.isEmpty()) f.setTabPositions(s.tabs);
    return f;
}

// A run of bytes longer than the text still to read goes on before its end once it makes more
// characters than that: the cut comes inside it. A character split where the bytes were taken stands
// after the cut, so the text read is what the whole run would give. (Bytes that make no character, as
// control characters do not, are waited for: each look doubles the bytes before the next.)
void Reader::cutLongRun()
{
    const QString text = decodeCodePage(codePage(), m_pendingBytes);
    const auto shown = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !isDroppedControl(c); });
    if (shown > m_left + 8) {
        m_pendingBytes.clear();
        appendText(text);
        return;
    }
    m_nextRunCheck = 2 * m_pendingBytes.size();
}

void Reader::flushBytes()
{
    m_nextRunCheck = 0;
    if (m_pendingBytes.isEmpty()) return;
    const QByteArray bytes = std::exchange(m_pendingBytes, {});
    appendText(decodeCodePage(codePage(), bytes));
}

void Reader::flushFontBytes()
{
    if (m_fontBytes.isEmpty()) return;
    const QByteArray bytes = std::exchange(m_fontBytes, {});
    m_fontEntry.name += decodeCodePage(m_fontEntry.codePage > 0 ? m_fontEntry.codePage : m_defaultCodePage, bytes);
}

void Reader::finishFontEntry()
{
    flushFontBytes();
    m_fontEntry.name = m_fontEntry.name.trimmed();
    if (m_fontNumber >= 0) m_fonts.insert(m_fontNumber, m_fontEntry);
    m_fontEntry = {};
    m_fontNumber = -1;
}

void Reader::appendText(const QString& input)
{
    const auto control = [](QChar c) { return isDroppedControl(c); };
    QString text = input;
    if (std::any_of(text.cbegin(), text.cend(), control)) text.removeIf(control);
    if (text.isEmpty()) return;
    if (m_left >= 0) {
        // A pair's first half is no end: the cut comes before it.
        if (text.size() > m_left || (text.size() == m_left && text.back().isHighSurrogate())) {
            qsizetype keep = m_left;
            if (keep > 0 && text[keep - 1].isHighSurrogate()) --keep;
            text.truncate(keep);
            text += QChar(0x2026);
            m_cut = true;
        }
        m_left -= std::min(m_left, text.size());
    }
    m_afterNestedCell = false;
    const CharState& state = top().chr;
    if (!m_paragraph.runs.empty() && !m_paragraph.runs.back().image && m_lastRunState == state &&
        m_lastRunBookmarks == m_bookmarkChanges) {
        m_paragraph.runs.back().text += text;
        return;
    }
    m_lastRunState = state;
    m_lastRunBookmarks = m_bookmarkChanges;
    m_paragraph.runs.push_back({text, charFormat(state), false});
}

void Reader::flushMarkerBytes()
{
    if (m_markerBytes.isEmpty()) return;
    m_markerText += decodeCodePage(m_defaultCodePage, std::exchange(m_markerBytes, {}));
    m_markerText.truncate(1024);
}

void Reader::finishMarkerText(const Group& group)
{
    flushMarkerBytes();
    const QString text = std::exchange(m_markerText, {});
    if (group.dest == Dest::LevelText) {
        // The first character counts the ones that make the text (which RTF holds to 255); a ';'
        // ends it. A count beyond the characters there are takes them up to that ';'.
        ListLevel* level = levelBeingRead();
        if (!level || text.isEmpty()) return;
        m_levelTexts |= 1 << (m_listLevels - 1);
        const qsizetype count = std::min(qsizetype(text[0].unicode()), qsizetype(255));
        QString body = text.mid(1);
        if (body.size() > count) body.truncate(count);
        else if (body.endsWith(QLatin1Char(';'))) body.chop(1);
        level->text = cleanMarkerText(body);
    } else if (group.pnOwner >= 0) {
        PnList& pn = m_groups[size_t(group.pnOwner)].para.pn;
        QString& side = group.pnAfter ? pn.after : pn.before;
        side = cleanMarkerText(text).left(32);
        side.removeIf([](QChar c) { return c.unicode() < ListLevels; });
    }
}

ListLevel* Reader::levelBeingRead()
{
    return m_listLevels >= 1 && m_listLevels <= ListLevels ? &m_listDef.levels[size_t(m_listLevels - 1)] : nullptr;
}

int Reader::listKeyOf(const ParaState& s)
{
    // A paragraph that continues an old-style item leaves the numbering as it stands.
    if (s.ls <= 0 && s.pn.continued) return 0;
    const int previous = std::exchange(m_lastPnKey, 0);
    if (s.ls > 0) {
        // A list of the list table, with the start numbers of its override; a list the file does
        // not define is bullets.
        if (!m_listInfos.contains(s.ls)) {
            const auto override = m_overrides.constFind(s.ls);
            const auto list = override == m_overrides.cend() ? m_lists.cend() : m_lists.constFind(override->listId);
            if (list != m_lists.cend()) {
                ListInfo info{*list, newListIdentity()};
                for (int level = 0; level < ListLevels; ++level) {
                    if (const auto start = override->start[size_t(level)]) info.definition.levels[size_t(level)].start = *start;
                }
                m_listInfos.insert(s.ls, info);
            }
        }
        return s.ls;
    }
    if (s.pn.style == 0) return 0;
    // Old-style lists: one list for each numbering, keyed below every \ls. A number to start at,
    // given after a paragraph of no such list, starts the list again.
    const QString name = QStringLiteral("%1 %2 %3\n%4").arg(s.pn.style).arg(s.pn.start).arg(s.pn.before, s.pn.after);
    const auto found = m_pnLists.constFind(name);
    if (found != m_pnLists.cend() && !(s.pn.startGiven && previous != *found)) return m_lastPnKey = *found;
    const int key = -1 - m_pnListCount++;
    m_pnLists.insert(name, key);
    m_lastPnKey = key;
    ListInfo info{{}, newListIdentity()};
    ListLevel& first = info.definition.levels[0];
    first.form = numberFormOf(s.pn.style);
    first.start = s.pn.start;
    first.text = first.form == Bullet ? s.pn.before : s.pn.before + QChar(0) + s.pn.after;
    m_listInfos.insert(key, info);
    return key;
}

void Reader::textByte(char c)
{
    switch (top().dest) {
    case Dest::Text:
        if (m_pendingBytes.isEmpty() || !(m_pendingState == top().chr)) {
            flushBytes();
            m_pendingState = top().chr;
        }
        m_pendingBytes.append(c);
        if (m_left >= 0 && m_pendingBytes.size() >= std::max(m_nextRunCheck, 4 * m_left + 16)) cutLongRun();
        break;
    case Dest::FontTable:
        if (c == ';') finishFontEntry();
        else if (m_fontBytes.size() < 1024) m_fontBytes.append(c);
        break;
    case Dest::ColorTable:
        if (c == ';') {
            if (m_colours.size() < 4096) {
                m_colours.push_back(m_colourSet ? std::optional<QColor>(QColor(m_red, m_green, m_blue))
                                                : std::nullopt);
            }
            m_red = m_green = m_blue = 0;
            m_colourSet = false;
        }
        break;
    case Dest::Picture:
        if (m_picture) {
            int v = -1;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            if (v < 0) break;
            if (m_picture->nibble < 0) {
                m_picture->nibble = v;
            } else {
                m_picture->data.append(char(m_picture->nibble << 4 | v));
                m_picture->nibble = -1;
            }
        }
        break;
    case Dest::FieldInst:
        if (!m_fields.empty()) m_fields.back().instruction.append(QChar(uchar(c)));
        break;
    case Dest::Bookmark:
        if (m_bookmarkName.size() <= MaxBookmarkName) m_bookmarkName.append(QChar(uchar(c)));
        break;
    case Dest::LevelText:
    case Dest::PnText:
        if (m_markerBytes.size() < 1024) m_markerBytes.append(c);
        break;
    default:
        break;
    }
}

Paragraph Reader::takeParagraph(const ParaState& s)
{
    Paragraph done = std::exchange(m_paragraph, {});
    done.format = blockFormat(s);
    if (const int key = listKeyOf(s)) {
        done.listKey = key;
        done.listLevel = s.ls > 0 ? std::clamp(s.ilvl, 0, ListLevels - 1) : 0;
        m_numbered = m_numbered || m_listInfos.contains(key);
    }
    return done;
}

void Reader::endParagraph()
{
    flushBytes();
    m_afterNestedCell = false;
    const ParaState& s = top().para;
    Paragraph done = takeParagraph(s);
    if (s.inTable) {
        if (m_row.cells.empty()) m_row.cells.emplace_back();
        m_row.cells.back().paragraphs.push_back(std::move(done));
        return;
    }
    m_tableOpen = false;
    m_blocks.emplace_back(std::move(done));
    if (m_piece) handOnPiece();
}

// The blocks before the paragraph before last go on as a piece once there are enough of them and
// nothing joins them to what follows: the two paragraphs on either side of the cut are plain ones
// (no list goes on across it, and no table stands beside the paragraphs a writer leaves out at a
// document's ends), and no list with numbers came so far, whose numbering may go on after any cut.
void Reader::handOnPiece()
{
    if (m_numbered || m_blocks.size() < 2 || m_blocks.size() - 2 < m_pieceBlocks) return;
    const size_t cut = m_blocks.size() - 2;
    for (size_t i = cut >= 2 ? cut - 2 : 0; i < m_blocks.size(); ++i) {
        const auto* paragraph = std::get_if<Paragraph>(&m_blocks[i]);
        if (!paragraph || paragraph->listKey != 0) return;
    }
    {
        QTextDocument piece;
        build(piece, cut);
        m_blocks.erase(m_blocks.begin(), m_blocks.begin() + qsizetype(cut));
        (*m_piece)(piece);
    }
    m_lastCutRow = m_lastCutRow != SIZE_MAX && m_lastCutRow >= cut ? m_lastCutRow - cut : SIZE_MAX;
}

void Reader::endCell()
{
    // The cell's last paragraph ends with the cell; earlier ones were put in with \par.
    flushBytes();
    top().para.inTable = true;
    if (m_row.cells.empty()) m_row.cells.emplace_back();
    Paragraph last = takeParagraph(top().para);
    // After a nested table the cell's own last paragraph is empty: the nested cells hold its text.
    if (!(m_afterNestedCell && !last.hasContent() && !m_row.cells.back().paragraphs.empty()))
        m_row.cells.back().paragraphs.push_back(std::move(last));
    m_afterNestedCell = false;
    if (m_row.cells.size() < MaxTableColumns) {
        m_row.cells.emplace_back();
    }
}

void Reader::endRow()
{
    flushBytes();
    if (m_paragraph.hasContent()) endCell();
    // The cell opened after the last \cell stays empty unless text came after it.
    if (!m_row.cells.empty() && m_row.cells.back().paragraphs.empty()) m_row.cells.pop_back();
    if (m_row.cells.empty()) return;
    m_row.defs = m_rowDefs;
    if (m_tableCells + m_row.cells.size() > size_t(MaxTableCells)) {
        cutRow();
        return;
    }
    m_tableCells += m_row.cells.size();
    if (!m_tableOpen || m_blocks.empty() || !std::holds_alternative<Table>(m_blocks.back())) {
        m_blocks.emplace_back(Table{});
        m_tableOpen = true;
    }
    std::get<Table>(m_blocks.back()).rows.push_back(std::exchange(m_row, {}));
}

// A row beyond the cells a note can show as tables is a line of text, its cells apart by tabs, after a
// line that says so.
void Reader::cutRow()
{
    if (m_lastCutRow + 1 != m_blocks.size()) {
        Paragraph message;
        message.runs.push_back({QStringLiteral("[A table too large to show: its rows follow as text, a row a line.]"),
                                charFormat(CharState{}), false});
        m_blocks.emplace_back(std::move(message));
    }
    Paragraph line;
    for (Cell& cell : std::exchange(m_row, {}).cells) {
        for (Paragraph& paragraph : cell.paragraphs) {
            if (!line.runs.empty()) line.runs.push_back({QStringLiteral("\t"), line.runs.back().format, false});
            for (Run& run : paragraph.runs)
                line.runs.push_back(std::move(run));
        }
    }
    m_blocks.emplace_back(std::move(line));
    m_lastCutRow = m_blocks.size() - 1;
    m_tableOpen = false;
}

void Reader::finishPicture()
{
    Picture pict = std::move(*m_picture);
    m_picture.reset();
    QTextImageFormat format;
    // Display size: the goal size in twips, scaled; pixels for bitmaps without a goal.
    double width = pict.goalw > 0 ? pict.goalw / TwipsPerPixel : pict.picw;
    double height = pict.goalh > 0 ? pict.goalh / TwipsPerPixel : pict.pich;
    if (pict.kind != "png" && pict.kind != "jpeg" && pict.kind != "dib" && pict.goalw <= 0) {
        width = pict.picw * 96.0 / 2540.0;  // metafile extents are in hundredths of a millimetre
        height = pict.pich * 96.0 / 2540.0;
    }
    width *= std::clamp(pict.scalex, 1, 1000) / 100.0;
    height *= std::clamp(pict.scaley, 1, 1000) / 100.0;

    QImage image;
    QByteArray encoded = pict.data;
    if (pict.kind == "dib") {
        // A packed bitmap: a file header in front makes it a .bmp that Qt reads.
        QByteArray file("BM");
        const quint32 size = quint32(14 + pict.data.size());
        for (int i = 0; i < 4; ++i) file.append(char(size >> (8 * i)));
        file.append(QByteArray(4, '\0'));
        quint32 offset = 14;
        if (pict.data.size() >= 40) {
            const auto* d = reinterpret_cast<const uchar*>(pict.data.constData());
            const quint32 header = d[0] | d[1] << 8 | d[2] << 16 | quint32(d[3]) << 24;
            const quint16 bits = quint16(d[14] | d[15] << 8);
            quint32 colours = d[32] | d[33] << 8 | d[34] << 16 | quint32(d[35]) << 24;
            if (colours == 0 && bits <= 8) colours = 1u << bits;
            offset += std::min<quint32>(header, 1024) + std::min<quint32>(colours, 256) * 4;
        }
        for (int i = 0; i < 4; ++i) file.append(char(offset >> (8 * i)));
        encoded = file + pict.data;
    }
    if (pict.kind == "png" || pict.kind == "jpeg" || pict.kind == "dib") {
        QBuffer buffer(&encoded);
        QImageReader reader(&buffer, pict.kind == "dib" ? "bmp" : QByteArray());
        image = reader.read();
    }
    if (!image.isNull()) {
        if (width <= 0 || height <= 0) {
            width = image.width();
            height = image.height();
        }
        if (pict.kind != "dib") {
            format.setProperty(EncodedPictureProperty, pict.data);
            format.setProperty(EncodedKindProperty, QString::fromLatin1(pict.kind));
        }
    } else {
        width = width > 0 ? width : 32;
        height = height > 0 ? height : 32;
        image = placeholderImage(QSize(int(std::min(width, 4000.0)), int(std::min(height, 4000.0))));
        // The group from its \pict word on (what came before it in the group was read as it came);
        // m_pos is just past the group's closing brace.
        format.setProperty(RawPictGroupProperty, '{' + m_in.mid(pict.word, m_pos - pict.word));
    }
    width = std::clamp(width, 1.0, 4000.0);
    height = std::clamp(height, 1.0, 4000.0);
    m_images.push_back(image);
    format.setName(QString::number(m_images.size() - 1));
    format.setWidth(width);
    format.setHeight(height);
    flushBytes();
    m_afterNestedCell = false;
    m_paragraph.runs.push_back({QString(), format, true});
}

void Reader::finishFieldInstruction(Field& field)
{
    // HYPERLINK "target" [\l "anchor"] [switches]
    const QString inst = field.instruction.trimmed();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return;
    // Walked by position, so that a long instruction (a link of megabytes) costs its length once.
    const QStringView all(inst);
    qsizetype at = 9;
    const auto skipBlanks = [&] {
        while (at < all.size() && all[at].isSpace()) ++at;
    };
    // The next token: a quoted text (its quotes dropped) or a word up to the next blank.
    const auto nextToken = [&]() -> QStringView {
        skipBlanks();
        if (at < all.size() && all[at] == QLatin1Char('"')) {
            const qsizetype end = all.indexOf(QLatin1Char('"'), at + 1);
            const QStringView token = all.mid(at + 1, end < 0 ? all.size() - at - 1 : end - at - 1);
            at = end < 0 ? all.size() : end + 1;
            return token;
        }
        qsizetype end = at;
        while (end < all.size() && !all[end].isSpace()) ++end;
        const QStringView token = all.mid(at, end - at);
        at = end;
        return token;
    };
    QString target, anchor;
    for (skipBlanks(); at < all.size(); skipBlanks()) {
        const QStringView token = nextToken();
        if (token == QLatin1String("\\l")) {
            anchor = QStringLiteral("#");
        } else if (token.startsWith(QLatin1Char('\\'))) {
            // Other switches (\o tip, \t frame) carry a value that is not part of the target.
            skipBlanks();
            if ((token == QLatin1String("\\o") || token == QLatin1String("\\t")) && at < all.size() &&
                all[at] == QLatin1Char('"'))
                nextToken();
        } else if (anchor == QLatin1String("#")) {
            anchor += token;
        } else if (target.isEmpty()) {
            target = token.toString();
        }
    }
    // Writers double the backslashes of a path inside the quotes.
    target.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    field.href = target + (anchor.size() > 1 ? anchor : QString());
}

void Reader::finishBookmark(bool end)
{
    const QString name = std::exchange(m_bookmarkName, {}).trimmed();
    if (name.isEmpty() || name.size() > MaxBookmarkName) return;
    const qsizetype at = m_bookmarks.indexOf(name);
    if (end && at >= 0) m_bookmarks.removeAt(at);
    else if (!end && at < 0 && m_bookmarks.size() < MaxOpenBookmarks) m_bookmarks.append(name);
    else return;
    ++m_bookmarkChanges;
}

void Reader::closeGroup()
{
    flushBytes();
    const Dest dest = top().dest;
    const int depth = int(m_groups.size());
    if (dest == Dest::Picture && m_picture && m_picture->owner == depth) finishPicture();
    if (depth == 1) {
        // The document's closing brace: what follows the last \par, unless it is empty.
        if (m_paragraph.hasContent() || (m_blocks.empty() && m_row.cells.empty())) endParagraph();
        if (!m_row.cells.empty()) endRow();
    }
    // The last entry of a table may lack its semicolon.
    if (dest == Dest::FontTable && m_fontNumber >= 0 && !(m_fontEntry.name.isEmpty() && m_fontBytes.isEmpty()))
        finishFontEntry();
    if (!m_fields.empty() && m_fields.back().depth == depth) m_fields.pop_back();
    const bool bookmarkEnd = top().bookmarkEnd;
    if ((dest == Dest::LevelText || dest == Dest::PnText) && (depth < 2 || m_groups[size_t(depth - 2)].dest != dest))
        finishMarkerText(top());
    if (depth == m_listDepth) {
        // A numbered level without a text of its own shows its number as Qt would.
        for (int level = 0; level < std::min(m_listLevels, ListLevels); ++level) {
            ListLevel& l = m_listDef.levels[size_t(level)];
            if (!(m_levelTexts & 1 << level) && l.form != Bullet) l.text = QString(QChar(char16_t(level))) + QLatin1Char('.');
        }
        if (m_listId != 0 && (m_lists.size() < MaxLists || m_lists.contains(m_listId))) m_lists.insert(m_listId, m_listDef);
        m_listDepth = 0;
    }
    m_groups.pop_back();
    if (dest == Dest::Bookmark && (m_groups.empty() || top().dest != Dest::Bookmark)) finishBookmark(bookmarkEnd);
    if (!m_groups.empty() && !m_fields.empty() && dest == Dest::FieldInst && top().dest != Dest::FieldInst)
        finishFieldInstruction(m_fields.back());
}

void Reader::controlWord(QByteArrayView w, bool hasParam, int param, QString* error, bool& ok)
{
    const RtfWordEntry entry = lookupRtfWord(std::string_view(w.data(), size_t(w.size())));
    const RtfWord id = entry.word;
    Group& g = top();
    const bool ignorable = std::exchange(m_ignorableNext, false);
    const int p = hasParam ? param : 1;
    CharState& c = g.chr;
    ParaState& s = g.para;

    // Destinations first: they decide what the rest of the group is. Inside a skipped destination
    // or a picture none of them opens: what such a group holds is not the document's (and a picture
    // kept as it stands is written back whole, to be read again the same way).
    const bool opaque = g.dest == Dest::Skip || g.dest == Dest::Picture;
    if (opaque && (id == RtfWord::fonttbl || id == RtfWord::colortbl || id == RtfWord::pict || id == RtfWord::field ||
                   id == RtfWord::fldinst || id == RtfWord::listtable || id == RtfWord::listoverridetable || id == RtfWord::pn))
        return;
    if (id == RtfWord::fonttbl) { g.dest = Dest::FontTable; return; }
    if (id == RtfWord::colortbl) { g.dest = Dest::ColorTable; m_colours.clear(); return; }
    if (id == RtfWord::pict) {
        flushBytes();
        g.dest = Dest::Picture;
        m_picture = Picture{};
        m_picture->owner = int(m_groups.size());
        m_picture->word = w.data() - m_in.constData() - 1;
        return;
    }
    if (id == RtfWord::field) { m_fields.push_back({int(m_groups.size()), {}, {}}); return; }
    if (id == RtfWord::fldinst) { flushBytes(); g.dest = Dest::FieldInst; return; }
    if (id == RtfWord::fldrslt) {
        if (!m_fields.empty() && g.dest != Dest::Skip) {
            g.dest = Dest::Text;
            c.link = m_fields.back().href;
        }
        return;
    }
    if (id == RtfWord::bkmkstart || id == RtfWord::bkmkend) {
        // Bookmarks in the text only: one in a skipped part, or a picture's, is no name of the text.
        if (g.dest != Dest::Text) {
            g.dest = Dest::Skip;
            return;
        }
        flushBytes();
        g.dest = Dest::Bookmark;
        g.bookmarkEnd = id == RtfWord::bkmkend;
        m_bookmarkName.clear();
        return;
    }
    if (id == RtfWord::listtable) { g.dest = Dest::ListTable; return; }
    if (id == RtfWord::leveltext) {
        if (g.dest == Dest::ListTable) {
            g.dest = Dest::LevelText;
            m_markerBytes.clear();
            m_markerText.clear();
        }
        return;
    }
    if (id == RtfWord::pntxta || id == RtfWord::pntxtb) {
        if (g.dest == Dest::Pn) {
            g.dest = Dest::PnText;
            g.pnAfter = id == RtfWord::pntxta;
            m_markerBytes.clear();
            m_markerText.clear();
        }
        return;
    }
    if (id == RtfWord::listoverridetable) { g.dest = Dest::ListOverrides; return; }
    if (id == RtfWord::pn) {
        g.dest = Dest::Pn;
        g.pnOwner = int(m_groups.size()) - 2;
        if (g.pnOwner >= 0) {
            PnList& pn = m_groups[size_t(g.pnOwner)].para.pn;
            pn = PnList{};
            pn.style = QTextListFormat::ListDisc;
        }
        return;
    }
    if (id == RtfWord::upr) {
        g.upr = true;
        g.uprOuter = g.dest;
        g.dest = Dest::Skip;
        return;
    }
    if (id == RtfWord::ud) {
        if (g.upr) {
            g.upr = false;
            g.dest = g.uprOuter;
        }
        return;
    }
    if (id == RtfWord::nesttableprops) {
        // A nested row's definition; some converters put the nested cells' text in it too.
        s.itap = std::max(s.itap, 2);
        return;
    }
    if (id == RtfWord::shppict || id == RtfWord::result || id == RtfWord::object) return;  // their content is read
    if (id == RtfWord::SkippedDestination) { g.dest = Dest::Skip; return; }
    if (ignorable && g.dest != Dest::Skip) {
        // An ignorable destination we do not know.
        g.dest = Dest::Skip;
        return;
    }
    if (id == RtfWord::bin) {
        if (hasParam && param < 0) { ok = fail(error, "negative \\bin length"); return; }
        if (param > m_in.size() - m_pos) { ok = fail(error, "\\bin longer than the data after it"); return; }
        if (g.dest == Dest::Picture && m_picture) m_picture->data.append(m_in.mid(m_pos, param));
        m_pos += param;
        return;
    }

    if (id == RtfWord::uc) { g.uc = std::clamp(param, 0, 16); return; }
    const QChar unicode(char16_t(param < 0 ? param + 65536 : param));
    if (id == RtfWord::u && g.dest == Dest::FieldInst) {
        if (!m_fields.empty()) m_fields.back().instruction.append(unicode);
        m_skipChars = g.uc;
        return;
    }
    if (id == RtfWord::u && g.dest == Dest::Bookmark) {
        if (m_bookmarkName.size() <= MaxBookmarkName) m_bookmarkName.append(unicode);
        m_skipChars = g.uc;
        return;
    }
    if (id == RtfWord::u && (g.dest == Dest::LevelText || g.dest == Dest::PnText)) {
        flushMarkerBytes();
        if (m_markerText.size() < 1024) m_markerText.append(unicode);
        m_skipChars = g.uc;
        return;
    }
    if (id == RtfWord::u && g.dest == Dest::FontTable) {
        flushFontBytes();
        if (m_fontEntry.name.size() < 1024) m_fontEntry.name.append(unicode);
        m_skipChars = g.uc;
        return;
    }
    switch (g.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        if (id == RtfWord::f) { m_fontNumber = param; m_fontEntry = {}; m_fontBytes.clear(); }
        else if (id == RtfWord::fcharset) { if (!m_fontEntry.codePage) m_fontEntry.codePage = codePageOfCharset(param); }
        else if (id == RtfWord::cpg) m_fontEntry.codePage = param;
        return;
    case Dest::ColorTable:
        if (id == RtfWord::red) { m_red = std::clamp(param, 0, 255); m_colourSet = true; }
        else if (id == RtfWord::green) { m_green = std::clamp(param, 0, 255); m_colourSet = true; }
        else if (id == RtfWord::blue) { m_blue = std::clamp(param, 0, 255); m_colourSet = true; }
        return;
    case Dest::Picture:
        if (!m_picture) return;
        if (id == RtfWord::pngblip) m_picture->kind = "png";
        else if (id == RtfWord::jpegblip) m_picture->kind = "jpeg";
        else if (id == RtfWord::dibitmap) m_picture->kind = "dib";
        else if (id == RtfWord::wmetafile || id == RtfWord::emfblip || id == RtfWord::macpict || id == RtfWord::wbitmap || id == RtfWord::pmmetafile)
            m_picture->kind = w.toByteArray();
        else if (id == RtfWord::picw) m_picture->picw = std::clamp(param, 0, 1000000);
        else if (id == RtfWord::pich) m_picture->pich = std::clamp(param, 0, 1000000);
        else if (id == RtfWord::picwgoal) m_picture->goalw = std::clamp(param, 0, 1000000);
        else if (id == RtfWord::pichgoal) m_picture->goalh = std::clamp(param, 0, 1000000);
        else if (id == RtfWord::picscalex) m_picture->scalex = param;
        else if (id == RtfWord::picscaley) m_picture->scaley = param;
        return;
    case Dest::ListTable:
        if (id == RtfWord::list) {
            m_listDef = {};
            m_listLevels = 0;
            m_levelTexts = 0;
            m_listId = 0;
            m_listDepth = int(m_groups.size());
        } else if (id == RtfWord::listlevel) {
            if (m_listLevels <= ListLevels) ++m_listLevels;
        } else if (id == RtfWord::listid) {
            m_listId = param;
        } else if (ListLevel* level = levelBeingRead()) {
            if (id == RtfWord::levelnfc || id == RtfWord::levelnfcn) level->form = param;
            else if (id == RtfWord::levelstartat) level->start = startNumber(param);
            else if (id == RtfWord::levelnorestart) level->noRestart = p != 0;
        }
        return;
    case Dest::ListOverrides:
        if (id == RtfWord::listoverride) {
            m_override = {};
            m_overrideLevel = -1;
        } else if (id == RtfWord::listid) {
            m_override.listId = param;
        } else if (id == RtfWord::lfolevel) {
            m_overrideLevel = std::min(m_overrideLevel + 1, ListLevels);
            m_overrideStartAt = false;
        } else if (id == RtfWord::listoverridestartat) {
            m_overrideStartAt = true;
        } else if (id == RtfWord::levelstartat && m_overrideStartAt && m_overrideLevel >= 0 && m_overrideLevel < ListLevels) {
            m_override.start[size_t(m_overrideLevel)] = startNumber(param);
        } else if (id == RtfWord::ls && (m_overrides.size() < MaxLists || m_overrides.contains(param))) {
            m_overrides.insert(param, m_override);
        }
        return;
    case Dest::Pn:
        if (g.pnOwner < 0) return;
        {
            PnList& pn = m_groups[size_t(g.pnOwner)].para.pn;
            if (id == RtfWord::pnlvlblt) pn.style = QTextListFormat::ListDisc;
            else if (id == RtfWord::pndec) pn.style = QTextListFormat::ListDecimal;
            else if (id == RtfWord::pnucltr) pn.style = QTextListFormat::ListUpperAlpha;
            else if (id == RtfWord::pnlcltr) pn.style = QTextListFormat::ListLowerAlpha;
            else if (id == RtfWord::pnucrm) pn.style = QTextListFormat::ListUpperRoman;
            else if (id == RtfWord::pnlcrm) pn.style = QTextListFormat::ListLowerRoman;
            else if (id == RtfWord::pnstart) {
                pn.start = startNumber(param);
                pn.startGiven = true;
            } else if (id == RtfWord::pnlvlcont) pn.continued = true;
        }
        return;
    case Dest::FieldInst:
    case Dest::LevelText:
    case Dest::PnText:
    case Dest::Bookmark:
        return;
    case Dest::Text:
        break;
    }

    // Unicode and special characters.
    if (id == RtfWord::u) {
        flushBytes();
        appendText(QString(unicode));
        m_skipChars = g.uc;
        return;
    }
    if (id == RtfWord::Special) {
        flushBytes();
        appendText(QString(QChar(entry.character)));
        return;
    }
    if (id == RtfWord::par || id == RtfWord::sect || id == RtfWord::page) { endParagraph(); return; }
    if (id == RtfWord::cell) { endCell(); return; }
    if (id == RtfWord::row) { endRow(); return; }
    if (id == RtfWord::nestcell) {
        // A nested table's cell: its text stays in the outer cell as a paragraph of its own.
        s.inTable = true;
        endParagraph();
        m_afterNestedCell = true;
        return;
    }

    flushBytes();
    // Document.
    if (id == RtfWord::ansi) m_defaultCodePage = 1252;
    else if (id == RtfWord::mac) m_defaultCodePage = 10000;
    else if (id == RtfWord::pc) m_defaultCodePage = 437;
    else if (id == RtfWord::pca) m_defaultCodePage = 850;
    else if (id == RtfWord::ansicpg) m_defaultCodePage = param;
    else if (id == RtfWord::deff) m_defaultFont = param;
    // Character formats.
    else if (id == RtfWord::plain) { const QString link = c.link; c = CharState{}; c.link = link; }
    else if (id == RtfWord::b) c.bold = p != 0;
    else if (id == RtfWord::i) c.italic = p != 0;
    else if (id == RtfWord::ul || id == RtfWord::uld || id == RtfWord::uldb || id == RtfWord::ulw || id == RtfWord::ulth || id == RtfWord::uldash || id == RtfWord::ulwave)
        c.underline = p != 0;
    else if (id == RtfWord::ulnone) c.underline = false;
    else if (id == RtfWord::strike || id == RtfWord::striked) c.strike = p != 0;
    else if (id == RtfWord::f) c.font = param;
    else if (id == RtfWord::fs) c.halfPoints = hasParam ? param : 24;
    else if (id == RtfWord::cf) c.fore = param;
    else if (id == RtfWord::cb || id == RtfWord::highlight || id == RtfWord::chcbpat) c.back = param;
    else if (id == RtfWord::super) c.vertical = 1;
    else if (id == RtfWord::sub) c.vertical = 2;
    else if (id == RtfWord::nosupersub) c.vertical = 0;
    // Paragraph formats.
    else if (id == RtfWord::pard) { s = ParaState{}; m_paragraphBorder = false; }
    else if (id == RtfWord::ql) s.align = 0;
    else if (id == RtfWord::qc) s.align = 1;
    else if (id == RtfWord::qr) s.align = 2;
    else if (id == RtfWord::qj) s.align = 3;
    else if (id == RtfWord::li || id == RtfWord::lin) s.left = std::clamp(param, -100000, 100000);
    else if (id == RtfWord::ri || id == RtfWord::rin) s.right = std::clamp(param, -100000, 100000);
    else if (id == RtfWord::fi) s.first = std::clamp(param, -100000, 100000);
    else if (id == RtfWord::sb) s.before = std::clamp(param, 0, 100000);
    else if (id == RtfWord::sa) s.after = std::clamp(param, 0, 100000);
    else if (id == RtfWord::tqr) s.nextTabType = QTextOption::RightTab;
    else if (id == RtfWord::tqc) s.nextTabType = QTextOption::CenterTab;
    else if (id == RtfWord::tqdec) s.nextTabType = QTextOption::DelimiterTab;
    else if (id == RtfWord::tx || id == RtfWord::tb) {
        if (s.tabs.size() < 64) {
            QTextOption::Tab tab(std::clamp(param, 0, 100000) / TwipsPerPixel, s.nextTabType);
            if (tab.type == QTextOption::DelimiterTab) tab.delimiter = QLatin1Char('.');
            s.tabs.append(tab);
        }
        s.nextTabType = QTextOption::LeftTab;
    }
    else if (id == RtfWord::intbl) s.inTable = true;
    else if (id == RtfWord::itap) {
        s.itap = std::clamp(param, 0, 1000);
        if (s.itap > 0) s.inTable = true;
    }
    else if (id == RtfWord::cbpat) s.shade = param;
    // Paragraph borders: a side, then its style, width, colour and spacing.
    else if (id == RtfWord::brdrt || id == RtfWord::brdrb || id == RtfWord::brdrl || id == RtfWord::brdrr || id == RtfWord::box || id == RtfWord::brdrbtw || id == RtfWord::brdrbar) {
        m_paragraphBorder = true;
        if (s.borders.size() < 512) s.borders += QLatin1Char('\\') + QLatin1StringView(w.data(), w.size());
    }
    else if (w.startsWith("clbrdr") || w.startsWith("trbrdr") || id == RtfWord::chbrdr || w.startsWith("pgbrdr")) m_paragraphBorder = false;
    else if (m_paragraphBorder && (w.startsWith("brdr") || id == RtfWord::brsp)) {
        if (s.borders.size() >= 512) return;
        if (id == RtfWord::brdrcf) {
            if (auto c = colour(param)) s.borders += QLatin1String("\\brdrcf") + c->name();
        } else {
            s.borders += QLatin1Char('\\') + QLatin1StringView(w.data(), w.size()) + (hasParam ? QString::number(param) : QString());
        }
    }
    else if (id == RtfWord::ls) s.ls = param;
    else if (id == RtfWord::ilvl) s.ilvl = param;
    // Tables; a nested table's definition does not change the row around it.
    else if (s.itap >= 2) return;
    else if (id == RtfWord::trowd) { m_rowDefs.clear(); m_cellDef = {}; }
    else if (id == RtfWord::clcbpat) m_cellDef.fill = param;
    else if (id == RtfWord::brdrcf) m_cellDef.border = param;
    else if (id == RtfWord::clmgf) m_cellDef.hmerge = 1;
    else if (id == RtfWord::clmrg) m_cellDef.hmerge = 2;
    else if (id == RtfWord::clvmgf) m_cellDef.vmerge = 1;
    else if (id == RtfWord::clvmrg) m_cellDef.vmerge = 2;
    else if (id == RtfWord::cellx) {
        if (m_rowDefs.size() < MaxTableColumns) {
            m_cellDef.right = std::clamp(param, 0, 1000000);
            m_rowDefs.push_back(m_cellDef);
        }
        m_cellDef = {};
    }
}

bool Reader::parse(QString* error)
{
    if (!isRtf(QByteArrayView(m_in))) return fail(error, "not RTF");
    const qsizetype n = m_in.size();
    bool ok = true;
    while (m_pos < n && ok && !m_cut) {
        const char ch = m_in[m_pos];
        if (ch == '{') {
            if (int(m_groups.size()) >= MaxGroupDepth) return fail(error, "groups nested too deep");
            flushBytes();
            Group g = m_groups.empty() ? Group{} : top();
            g.start = m_pos;
            m_groups.push_back(g);
            m_skipChars = 0;
            m_ignorableNext = false;
            ++m_pos;
            // "{*\word": some converters drop the backslash of "\*"; other readers take it as meant.
            // Only before a word: "{*\{" is the text "*{".
            if (m_pos + 2 < n && m_in[m_pos] == '*' && m_in[m_pos + 1] == '\\' &&
                std::isalpha(static_cast<unsigned char>(m_in[m_pos + 2]))) {
                m_ignorableNext = true;
                ++m_pos;
            }
            continue;
        }
        if (m_groups.empty()) break;  // whatever follows the document's closing brace
        if (ch == '}') {
            ++m_pos;
            closeGroup();
            m_skipChars = 0;
            if (m_groups.empty()) break;
            continue;
        }
        if (ch == '\r' || ch == '\n') {
            ++m_pos;
            continue;
        }
        if (ch != '\\') {
            ++m_pos;
            if (m_skipChars > 0) { --m_skipChars; continue; }
            textByte(ch);
            continue;
        }
        // A control word or symbol.
        ++m_pos;
        if (m_pos >= n) return fail(error, "truncated control word");
        const char first = m_in[m_pos];
        if (!std::isalpha(uchar(first))) {
            ++m_pos;
            if (first == '\'') {
                if (m_pos + 2 > n) return fail(error, "truncated \\' escape");
                bool hex = false;
                const int value = m_in.mid(m_pos, 2).toInt(&hex, 16);
                m_pos += 2;
                if (m_skipChars > 0) { --m_skipChars; continue; }
                if (hex) textByte(char(value));
                continue;
            }
            if (m_skipChars > 0) { --m_skipChars; continue; }
            switch (first) {
            case '*': m_ignorableNext = true; break;
            case '\\': case '{': case '}': textByte(first); break;
            case '~': if (top().dest == Dest::Text) { flushBytes(); appendText(QString(QChar(0xA0))); } break;
            case '_': if (top().dest == Dest::Text) { flushBytes(); appendText(QString(QChar(0x2011))); } break;
            case '\r': case '\n': if (top().dest == Dest::Text) endParagraph(); break;
            case '\t': if (top().dest == Dest::Text) { flushBytes(); appendText(QStringLiteral("\t")); } break;
            default: break;  // \- soft hyphen, \: index entry, \| formula
            }
            continue;
        }
        const qsizetype wordStart = m_pos;
        while (m_pos < n && std::isalpha(uchar(m_in[m_pos])) && m_pos - wordStart < 32) ++m_pos;
        const QByteArrayView word = QByteArrayView(m_in).sliced(wordStart, m_pos - wordStart);
        bool negative = false, hasParam = false;
        long long param = 0;
        if (m_pos < n && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < n && std::isdigit(uchar(m_in[m_pos]))) {
            if (digits++ < 10) param = param * 10 + (m_in[m_pos] - '0');
            hasParam = true;
            ++m_pos;
        }
        if (negative) param = -param;
        param = std::clamp<long long>(param, INT_MIN, INT_MAX);
        if (m_pos < n && m_in[m_pos] == ' ') ++m_pos;
        if (m_skipChars > 0 && word != "bin") { --m_skipChars; continue; }
        controlWord(word, hasParam, int(param), error, ok);
    }
    if (!ok) return false;
    if (m_cut) {
        endAtCut();
        return true;
    }
    if (!m_groups.empty()) return fail(error, "the data ends inside a group");
    return true;
}

// The paragraph, cell and row the text was cut in end there (the cut may have come as they ended).
void Reader::endAtCut()
{
    flushBytes();
    if (!m_paragraph.runs.empty()) {
        if (top().para.inTable)
            endCell();
        else
            endParagraph();
    }
    if (!m_row.cells.empty()) endRow();
}

void Reader::emitParagraph(QTextCursor& cursor, const Paragraph& para, bool fresh)
{
    QTextBlockFormat shown = para.format;
    // The items of a list the file defines show the numbers it asks for, which Qt cannot.
    if (para.listKey != 0 && m_listInfos.contains(para.listKey)) setOwnMarker(shown);
    if (fresh) cursor.setBlockFormat(shown);
    else cursor.insertBlock(shown, para.runs.empty() ? QTextCharFormat() : para.runs.front().format);
    if (!para.runs.empty()) cursor.setBlockCharFormat(para.runs.front().format);
    for (const Run& run : para.runs) {
        if (run.image) {
            QTextImageFormat image = run.format.toImageFormat();
            const int index = image.name().toInt();
            image.setName(addPictureResource(*cursor.document(), m_images[size_t(index)]));
            cursor.insertImage(image);
        } else {
            cursor.insertText(run.text, run.format);
        }
    }
    if (para.listKey != 0) {
        const quint64 key = quint64(quint32(para.listKey)) << 8 | quint64(para.listLevel);
        QTextList* list = m_emitLists.value(key);
        const bool defined = m_listInfos.contains(para.listKey);
        if (list && cursor.document() == list->document() && (list->count() < ListPieceItems || !defined)) {
            list->add(cursor.block());
        } else if (list && cursor.document() == list->document()) {
            // A long list goes on in a piece of its own, which numbers on by the list's identity.
            m_emitLists.insert(key, cursor.createList(list->format()));
        } else {
            const auto info = m_listInfos.constFind(para.listKey);
            const int form = defined ? info->definition.levels[size_t(para.listLevel)].form : int(Bullet);
            QTextListFormat format;
            format.setStyle(QTextListFormat::Style(listStyleOf(form, para.listLevel)));
            format.setIndent(para.listLevel + 1);
            if (defined) setListDefinition(format, info->definition, info->identity);
            m_emitLists.insert(key, cursor.createList(format));
        }
    }
}

void Reader::emitTable(QTextCursor& cursor, const Table& table)
{
    std::vector<std::vector<GridInput>> input;
    for (const Row& row : table.rows) {
        std::vector<GridInput> cells;
        for (size_t j = 0; j < row.cells.size(); ++j) {
            GridInput in;
            if (j < row.defs.size()) in = {row.defs[j].right, row.defs[j].hmerge, row.defs[j].vmerge};
            cells.push_back(in);
        }
        input.push_back(std::move(cells));
    }
    const TableGrid grid = layoutTable(input);

    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderCollapse(true);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorderBrush(QColor(0x80, 0x80, 0x80));
    QList<QTextLength> widths;
    for (int c = 0; c < grid.columns; ++c) {
        widths.append(size_t(c) < grid.widths.size()
                          ? QTextLength(QTextLength::FixedLength, grid.widths[size_t(c)] / TwipsPerPixel)
                          : QTextLength(QTextLength::VariableLength, 0));
    }
    format.setColumnWidthConstraints(widths);
    QTextTable* qtable = cursor.insertTable(int(table.rows.size()), grid.columns, format);
    for (const GridCell& placed : grid.cells) {
        QTextTableCell cell = qtable->cellAt(placed.row, placed.column);
        QTextCursor cc = cell.firstCursorPosition();
        bool fresh = true;
        for (const auto& [r, j] : placed.sources) {
            const Cell& source = table.rows[size_t(r)].cells[size_t(j)];
            const bool empty = std::none_of(source.paragraphs.begin(), source.paragraphs.end(),
                                            [](const Paragraph& p) { return p.hasContent(); });
            if (!fresh && empty) continue;  // a merged cell's own empty paragraph
            for (const Paragraph& para : source.paragraphs) {
                emitParagraph(cc, para, fresh);
                fresh = false;
            }
        }
        // The cell's format lives in its first block's character format, so it goes in last.
        const auto [r, j] = placed.sources.front();
        const Row& row = table.rows[size_t(r)];
        if (size_t(j) < row.defs.size()) {
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (auto fill = colour(row.defs[size_t(j)].fill)) cf.setBackground(*fill);
            if (auto border = colour(row.defs[size_t(j)].border)) cf.setBorderBrush(*border);
            cell.setFormat(cf);
        }
    }
    // Merged last: a cell's spans live in its first block's character format, which filling it sets.
    for (const GridCell& placed : grid.cells) {
        if (placed.rows > 1 || placed.columns > 1) qtable->mergeCells(placed.row, placed.column, placed.rows, placed.columns);
    }
    cursor.movePosition(QTextCursor::End);
}

void Reader::build(QTextDocument& document, size_t count)
{
    document.clear();
    m_emitLists.clear();  // those of a piece before are gone with its document
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool fresh = true;
    for (Block& block : std::span(m_blocks).first(std::min(count, m_blocks.size()))) {
        if (auto* para = std::get_if<Paragraph>(&block)) {
            emitParagraph(cursor, *para, fresh);
            fresh = false;
            // The document holds the text now: a long one is not kept twice while the rest goes in.
            for (Run& run : para->runs)
                run.text = QString();
        } else {
            const Table& table = std::get<Table>(block);
            if (table.rows.empty()) continue;
            emitTable(cursor, table);
            fresh = true;  // the cursor now stands in the empty block after the table
        }
    }
    cursor.endEditBlock();
}

} // namespace

namespace {

bool read(const QByteArray& rtf, QTextDocument& document, qsizetype maxCharacters, bool* cut, QString* error)
{
    Reader reader(rtf, maxCharacters);
    if (!reader.parse(error)) {
        document.clear();
        return false;
    }
    reader.build(document);
    if (cut) *cut = reader.cut();
    return true;
}

} // namespace

bool readRtf(const QByteArray& rtf, QTextDocument& document, QString* error)
{
    return read(rtf, document, -1, nullptr, error);
}

bool readRtfStart(const QByteArray& rtf, QTextDocument& document, qsizetype maxCharacters, bool& cut, QString* error)
{
    cut = false;
    return read(rtf, document, std::max<qsizetype>(maxCharacters, 0), &cut, error);
}

bool readRtfInPieces(const QByteArray& rtf, const RtfPiece& piece, size_t blocks, QString* error)
{
    Reader reader(rtf);
    reader.readInPieces(piece, blocks);
    if (!reader.parse(error)) return false;
    QTextDocument last;
    reader.build(last);
    piece(last);
    return true;
}

bool readRichText(const QByteArray& data, QTextDocument& document, QString* error)
{
    if (isRtf(QByteArrayView(data))) return readRtf(data, document, error);
    document.setPlainText(QString::fromUtf8(data));
    return true;
}

} // namespace bn::richtext
