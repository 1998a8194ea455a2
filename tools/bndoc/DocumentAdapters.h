// The document adapters as the main program finds them: every subkey of
// HKLM\SOFTWARE\BN\Brennic\Adapters names the ProgID of an adapter, which is created in process and
// connected to the host, in the order the registry lists the keys. A file goes to the first adapter
// with a document type whose extension equals the text after the last '.' of the file's name.
#pragma once
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <string>
#include <string_view>
#include <vector>

class DocumentAdapters
{
  public:
    DocumentAdapters() = default;
    DocumentAdapters(const DocumentAdapters&) = delete;
    DocumentAdapters& operator=(const DocumentAdapters&) = delete;
    ~DocumentAdapters() { Unload(); }

    // Creates and connects every listed adapter. One that cannot be created is skipped, with a line
    // for it in `problems`.
    void Load(IDocumentData* host, std::vector<std::string>& problems);
    // Disconnects and releases the adapters.
    void Unload();

    // The adapter for `path` and the index of the matching document type; null when none matches.
    IBNAdapter* Find(std::u16string_view path, LONG* typeIndex) const;
    size_t Count() const { return m_adapters.size(); }

    // The text after the last '.' of the file-name part; empty when there is none.
    static std::u16string Extension(std::u16string_view path);

  private:
    std::vector<bn::com::CComPtr<IBNAdapter>> m_adapters;
};
