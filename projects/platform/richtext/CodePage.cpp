#include "platform/richtext/CodePage.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>

namespace bn::richtext {

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;   // Mac Roman
    case 78: return 10001;   // Mac Japanese
    case 79: return 10003;   // Mac Korean
    case 80: return 10008;   // Mac Simplified Chinese
    case 81: return 10002;   // Mac Traditional Chinese
    case 83: return 10005;   // Mac Hebrew
    case 84: return 10004;   // Mac Arabic
    case 85: return 10006;   // Mac Greek
    case 86: return 10081;   // Mac Turkish
    case 87: return 10021;   // Mac Thai
    case 88: return 10029;   // Mac Central European
    case 89: return 10007;   // Mac Cyrillic
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: case 181: return 1255;
    case 178: case 179: case 180: return 1256;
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

// The converter name of each code page we decode. The Mac CJK code pages are the Windows ones they
// extend (Shift_JIS, Big5, EUC-KR, GB2312) plus a few Apple symbols, so those decode the text.
const char* converterName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 737: return "CP737";
    case 775: return "CP775";
    case 850: return "CP850";
    case 852: return "CP852";
    case 855: return "CP855";
    case 857: return "CP857";
    case 858: return "CP858";
    case 860: return "CP860";
    case 861: return "CP861";
    case 862: return "CP862";
    case 863: return "CP863";
    case 864: return "CP864";
    case 865: return "CP865";
    case 866: return "CP866";
    case 869: return "CP869";
    case 874: return "CP874";
    case 932: case 10001: return "CP932";
    case 936: case 10008: return "CP936";
    case 949: case 10003: return "CP949";
    case 950: case 10002: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 10006: return "x-mac-greek";
    case 10007: return "MAC-CYRILLIC";
    case 10017: return "MACUKRAINIAN";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10079: return "MAC-IS";
    case 10081: return "x-mac-turkish";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 20932: case 51932: return "EUC-JP";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 50220: case 50221: case 50222: return "ISO-2022-JP";
    case 51936: return "EUC-CN";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

// One decoder per converter name for the process: iconv where it knows the name, else Qt's ICU
// converter. Both keep shift state, so each use resets it; the mutex keeps two documents read at
// once from sharing one mid-call.
struct Decoder {
    iconv_t cd = iconv_t(-1);
    std::unique_ptr<QStringDecoder> qt;
    bool valid() const { return cd != iconv_t(-1) || qt; }
};

struct Decoders {
    ~Decoders()
    {
        for (auto& [name, d] : byName)
            if (d.cd != iconv_t(-1)) iconv_close(d.cd);
    }
    std::map<QByteArray, Decoder> byName;
};

std::mutex g_mutex;

Decoder& decoderNamed(const char* name)
{
    static Decoders decoders;
    auto found = decoders.byName.find(QByteArray(name));
    if (found != decoders.byName.end()) return found->second;
    Decoder d;
    d.cd = iconv_open("UTF-16LE", name);
    if (d.cd == iconv_t(-1)) {
        auto qt = std::make_unique<QStringDecoder>(name);
        if (qt->isValid()) d.qt = std::move(qt);
    }
    return decoders.byName.emplace(QByteArray(name), std::move(d)).first->second;
}

Decoder& decoderOf(int codePage)
{
    const char* name = converterName(codePage);
    if (name) {
        Decoder& d = decoderNamed(name);
        if (d.valid()) return d;
    }
    return decoderNamed("CP1252");
}

QString decodeIconv(iconv_t cd, const QByteArray& bytes)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Straight into the string, one UTF-16 unit per byte in to begin with, growing if a code page
    // gives more: a long text is not held a second time, nor in a buffer four times its size.
    QString out(bytes.size() + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    size_t written = 0; // bytes
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(out.data()) + written;
        size_t outLeft = size_t(out.size()) * 2 - written;
        const size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
        written = size_t(o - reinterpret_cast<char*>(out.data()));
        if (done != size_t(-1)) break;
        if (errno == E2BIG || outLeft < 2) {
            out.resize(out.size() + qsizetype(inLeft) + 8);
            continue;
        }
        // An invalid or incomplete sequence: one replacement character for its first byte.
        out[qsizetype(written / 2)] = QChar(0xFFFD);
        written += 2;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(qsizetype(written / 2));
    out.squeeze();
    return out;
}

} // namespace

QString decodeCodePage(int codePage, const QByteArray& bytes)
{
    if (bytes.isEmpty()) return {};
    std::lock_guard lock(g_mutex);
    Decoder& d = decoderOf(codePage);
    if (d.cd != iconv_t(-1)) return decodeIconv(d.cd, bytes);
    if (d.qt) {
        d.qt->resetState();
        return d.qt->decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

} // namespace bn::richtext
