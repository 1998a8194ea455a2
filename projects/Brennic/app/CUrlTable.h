// The help addresses of the program, read from a file beside it ("Urls.xml"): one element per key
// under the root element, the address in the element's first attribute.
#pragma once
#include <map>
#include <string>
#include <string_view>

class CUrlTable
{
  public:
    // Fills the table from `fileName` in the program folder. A missing or malformed file leaves it
    // empty. The keys are the children of the document's first node: a file that starts with an
    // XML declaration or a comment therefore gives an empty table.
    void Load(std::u16string_view fileName);
    // The address of the key, empty when the key is not in the table.
    std::u16string Lookup(std::u16string_view key) const;

  private:
    std::map<std::u16string, std::u16string, std::less<>> m_urls;
};

// Opens an address with the desktop's handler (bn::ui::openLink): only http, https and mailto
// addresses are opened, handed over as one argument, never through a shell. An empty or refused
// address does nothing. True when the handler was started.
bool OpenUrl(std::u16string_view url);
// The same address check on its own.
bool IsOpenableUrl(std::u16string_view url);
