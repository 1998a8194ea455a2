// The document adapters, loaded by the main program's own loader (LoadDocumentAdapters): every subkey
// of HKLM\SOFTWARE\BN\Brennic\Adapters names the ProgID of an adapter, which is created in process
// and connected to the host, in the order the registry lists the keys; one that cannot be created
// or connected is reported and left out. A file goes to the first adapter with a document type
// whose extension equals the text after the last '.' of the file's name.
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

    // Creates and connects every listed adapter, as the program does; problems are reported through
    // the program's error boxes (ModelHook<IApplicationDialogs>).
    void Load(IDocumentData* host);
    // Disconnects and releases the adapters.
    void Unload();

    // The adapter for `path` and the index of the matching document type; null when none matches.
    IBNAdapter* Find(std::u16string_view path, LONG* typeIndex) const;
    size_t Count() const { return m_adapters.size(); }
    const std::vector<bn::com::CComPtr<IBNAdapter>>& All() const { return m_adapters; }

    // The text after the last '.' of the file-name part; empty when there is none.
    static std::u16string Extension(std::u16string_view path);

  private:
    std::vector<bn::com::CComPtr<IBNAdapter>> m_adapters;
};
