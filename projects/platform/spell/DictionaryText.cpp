#include "platform/spell/DictionaryText.h"

#include <QByteArray>

#include <cerrno>

namespace bn::spell
{

namespace
{

// Hunspell writes a few sets under names iconv does not know.
std::string iconvName(std::string encoding)
{
    const std::string microsoft = "microsoft-";
    if (encoding.rfind(microsoft, 0) == 0) encoding = encoding.substr(microsoft.size());
    if (encoding.empty()) encoding = "ISO8859-1";
    return encoding;
}

bool isUtf8(const std::string& encoding)
{
    QByteArray name = QByteArray::fromStdString(encoding).toUpper();
    name.replace("-", "");
    return name == "UTF8";
}

} // namespace

DictionaryText::DictionaryText(const std::string& encoding) : m_utf8(isUtf8(encoding))
{
    if (m_utf8) return;
    const std::string name = iconvName(encoding);
    m_toDictionary = iconv_open(name.c_str(), "UTF-8");
    m_fromDictionary = iconv_open("UTF-8", name.c_str());
    if (m_toDictionary == iconv_t(-1) || m_fromDictionary == iconv_t(-1)) {
        if (m_toDictionary != iconv_t(-1)) iconv_close(m_toDictionary);
        if (m_fromDictionary != iconv_t(-1)) iconv_close(m_fromDictionary);
        m_toDictionary = iconv_open("ISO8859-1", "UTF-8");
        m_fromDictionary = iconv_open("UTF-8", "ISO8859-1");
    }
}

DictionaryText::~DictionaryText()
{
    if (m_toDictionary != iconv_t(-1)) iconv_close(m_toDictionary);
    if (m_fromDictionary != iconv_t(-1)) iconv_close(m_fromDictionary);
}

std::optional<std::string> DictionaryText::convert(iconv_t converter, const std::string& text)
{
    if (converter == iconv_t(-1)) return std::nullopt;
    iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh shift state for every word
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &to, &outLeft) != size_t(-1)) continue;
        if (errno != E2BIG) return std::nullopt; // a character the set cannot hold
        const size_t used = size_t(to - out.data());
        out.resize(out.size() * 2);
        to = out.data() + used;
        outLeft = out.size() - used;
    }
    out.resize(size_t(to - out.data()));
    return out;
}

std::optional<std::string> DictionaryText::encode(const QString& word) const
{
    const std::string utf8 = word.normalized(QString::NormalizationForm_C).toStdString();
    if (m_utf8) return utf8;
    return convert(m_toDictionary, utf8);
}

QString DictionaryText::decode(const std::string& text) const
{
    if (m_utf8) return QString::fromStdString(text);
    const std::optional<std::string> utf8 = convert(m_fromDictionary, text);
    return utf8 ? QString::fromStdString(*utf8) : QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace bn::spell
