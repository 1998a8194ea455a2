/*
 * Converts between a metafile's file bytes and the RTF \pict group that carries them.
 * metafilePictGroup accepts a WMF (with or without a placeable header) or an EMF. It writes the
 * kind and size control words, puts any placeable header in a \*\wmfplaceable destination, and
 * writes the rest as hex lines. metafileOfPictGroup walks such a group brace by brace, gathering
 * body hex, \bin raw bytes and header hex separately. It then checks the rebuilt bytes with the
 * same header tests before giving them back.
 */
#include "standins/mindmanager/MetafilePicture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

namespace bn::standins::mm
{

namespace
{

constexpr qsizetype kPlaceableSize = 22;     // the placeable header before a WMF's own header
constexpr char kPlaceableWord[] = "wmfplaceable";
constexpr int kTwipsPerPixel = 15;           // at 96 pixels an inch
constexpr int kHimetricPerPixel = 2540 / 96; // hundredths of a millimetre, as \picw counts a metafile

// An out-of-range read gives 0, which none of the header tests below accepts, so a short file
// fails them instead of being read past its end.
uint32_t le32(const QByteArray& b, qsizetype at)
{
    if (at + 4 > b.size()) return 0;
    const auto* d = reinterpret_cast<const uchar*>(b.constData() + at);
    return d[0] | d[1] << 8 | d[2] << 16 | uint32_t(d[3]) << 24;
}
uint16_t le16(const QByteArray& b, qsizetype at)
{
    if (at + 2 > b.size()) return 0;
    const auto* d = reinterpret_cast<const uchar*>(b.constData() + at);
    return uint16_t(d[0] | d[1] << 8);
}

bool isPlaceable(const QByteArray& file) { return file.size() >= kPlaceableSize && le32(file, 0) == 0x9AC6CDD7u; }
// A WMF's own header: memory or disk metafile, nine words long.
bool isWmfBody(const QByteArray& body, qsizetype at = 0)
{
    const uint16_t type = le16(body, at);
    return body.size() >= at + 18 && (type == 1 || type == 2) && le16(body, at + 2) == 9;
}
// An EMF: its first record is the header, which names itself " EMF".
bool isEmf(const QByteArray& file) { return file.size() >= 88 && le32(file, 0) == 1 && le32(file, 40) == 0x464D4520u; }

// Writes lines of 128 digits (64 bytes), each ending in a newline, which metafileOfPictGroup skips
// as whitespace.
void appendHex(QByteArray& out, const QByteArray& bytes)
{
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out.append(hex.mid(i, 128)).append('\n');
}

} // namespace

std::optional<QByteArray> metafilePictGroup(const QByteArray& file, QSize shown)
{
    const bool placeable = isPlaceable(file);
    const bool wmf = placeable ? isWmfBody(file, kPlaceableSize) : isWmfBody(file);
    if (!wmf && !isEmf(file)) return std::nullopt;
    QByteArray group = wmf ? "{\\pict\\wmetafile8" : "{\\pict\\emfblip";
    // Integer division makes kHimetricPerPixel 26, so a picture shown 100 pixels wide gets
    // \picw2600 and \picwgoal1500.
    group += "\\picw" + QByteArray::number(shown.width() * kHimetricPerPixel);
    group += "\\pich" + QByteArray::number(shown.height() * kHimetricPerPixel);
    group += "\\picwgoal" + QByteArray::number(shown.width() * kTwipsPerPixel);
    group += "\\pichgoal" + QByteArray::number(shown.height() * kTwipsPerPixel);
    // Putting the header in an ignorable destination lets RTF readers that don't know the word
    // skip it, while metafileOfPictGroup puts it back in front of the body.
    if (placeable) {
        group += QByteArray("{\\*\\") + kPlaceableWord + ' ';
        group += file.first(kPlaceableSize).toHex();
        group += '}';
    }
    group += '\n';
    appendHex(group, placeable ? file.mid(kPlaceableSize) : file);
    group += '}';
    return group;
}

std::optional<QByteArray> metafileOfPictGroup(const QByteArray& group)
{
    enum class Kind { None, Wmf, Emf } kind = Kind::None;
    QByteArray body, placeable;
    std::string_view text(group.constData(), size_t(group.size()));
    int depth = 0;
    int skipFrom = 0;         // the depth of a nested group skipped; 0: none
    int placeableDepth = 0;   // the depth of the placeable header's destination; 0: none
    QByteArray digits[2];     // hex digits of the body and of the header
    bool ignorable = false;   // "\*" was just read
    // Depth 1 is the \pict group itself, and only digits at that depth form the body; the
    // placeable destination counts only as a direct child, at depth 2.
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '{') {
            ++depth, ++i;
            continue;
        }
        if (c == '}') {
            // Closing the group that began a skip, or the placeable destination, ends that state;
            // closing depth 1 ends the scan, so anything after the group is ignored.
            if (depth == skipFrom) skipFrom = 0;
            if (depth == placeableDepth) placeableDepth = 0;
            if (--depth == 0) break;
            ++i;
            continue;
        }
        if (c == '\\') {
            ++i;
            if (i < text.size() && text[i] == '*') {
                ignorable = true, ++i;
                continue;
            }
            size_t end = i;
            // Only letters form the word, so \wmetafile8 reads as word "wmetafile" with parameter
            // "8", which the test below relies on.
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
                ++end;
            const std::string_view word = text.substr(i, end - i);
            if (word.empty()) { // a control symbol
                i = std::min(text.size(), i + 1);
                continue;
            }
            size_t number = end;
            if (number < text.size() && text[number] == '-') ++number;
            while (number < text.size() && std::isdigit(static_cast<unsigned char>(text[number])))
                ++number;
            const std::string_view parameter = text.substr(end, number - end);
            // One space after a control word belongs to it and is consumed.
            i = number < text.size() && text[number] == ' ' ? number + 1 : number;
            if (skipFrom) continue;
            // A word after \* opens an ignorable destination: the placeable header at depth 2 is
            // read, and any other is skipped until its brace closes.
            if (ignorable) {
                ignorable = false;
                if (word == kPlaceableWord && depth == 2) placeableDepth = depth;
                else skipFrom = depth;
                continue;
            }
            if (word == "wmetafile" && depth == 1) kind = Kind::Wmf;
            else if (word == "emfblip" && depth == 1) kind = Kind::Emf;
            else if (word == "bin" && depth == 1 && !parameter.empty() && parameter[0] != '-') {
                // Raw bytes follow in place of hex digits.
                size_t count = 0;
                // Clamping at each digit keeps a long parameter from overflowing, so
                // \bin99999999999 just takes what text remains.
                for (char d : parameter) count = std::min<size_t>(count * 10 + size_t(d - '0'), text.size());
                count = std::min(count, text.size() - i);
                // Pending hex goes in first so the body keeps its byte order around the raw run.
                body.append(QByteArray::fromHex(digits[0])), digits[0].clear();
                body.append(text.data() + i, qsizetype(count));
                i += count;
            }
            continue;
        }
        ignorable = false;
        if (!skipFrom && std::isxdigit(static_cast<unsigned char>(c))) {
            if (placeableDepth) digits[1] += c;
            else if (depth == 1) digits[0] += c;
        } else if (!skipFrom && !std::isspace(static_cast<unsigned char>(c)) && (depth == 1 || placeableDepth)) {
            return std::nullopt; // no picture's data
        }
        ++i;
    }
    // An odd count of digits cannot make whole bytes, so such a group is refused.
    if (kind == Kind::None || digits[0].size() % 2 || digits[1].size() % 2) return std::nullopt;
    body.append(QByteArray::fromHex(digits[0]));
    placeable = QByteArray::fromHex(digits[1]);
    // An EMF has no placeable header, so a group carrying one with an EMF is refused.
    if (kind == Kind::Emf) return isEmf(body) && placeable.isEmpty() ? std::optional(body) : std::nullopt;
    if (!isWmfBody(body)) return std::nullopt;
    if (placeable.isEmpty()) return body;
    QByteArray file = placeable + body;
    // The header must be exactly 22 bytes and pass isPlaceable, the test metafilePictGroup used
    // when writing it.
    return placeable.size() == kPlaceableSize && isPlaceable(file) ? std::optional(file) : std::nullopt;
}

} // namespace bn::standins::mm
