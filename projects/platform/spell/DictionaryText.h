// Words to and from the character set a Hunspell dictionary is written in (its SET line): UTF-8,
// or any set iconv knows, such as ISO8859-1 or KOI8-R. Words are put in composed form (NFC) first,
// so a letter typed with a combining accent matches the dictionary's.
#pragma once
#include <QString>

#include <iconv.h>
#include <optional>
#include <string>

namespace bn::spell
{

class DictionaryText
{
  public:
    // `encoding` as Hunspell reports it; an empty or unknown one is taken as ISO8859-1, Hunspell's
    // own default.
    explicit DictionaryText(const std::string& encoding);
    ~DictionaryText();
    DictionaryText(const DictionaryText&) = delete;
    DictionaryText& operator=(const DictionaryText&) = delete;

    // The word in the dictionary's set; nullopt when the set cannot hold it.
    std::optional<std::string> encode(const QString& word) const;
    // A text of the dictionary (a suggestion) as Unicode; an invalid sequence is replaced.
    QString decode(const std::string& text) const;

  private:
    static std::optional<std::string> convert(iconv_t converter, const std::string& text);

    bool m_utf8 = false;
    iconv_t m_toDictionary = iconv_t(-1);
    iconv_t m_fromDictionary = iconv_t(-1);
};

} // namespace bn::spell
