// The program's own ways with document adapters, for every part that opens documents through them
// (the file commands, bndoc): which adapters are loaded, and how what an adapter has to say reaches
// the user.
#pragma once
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <string>
#include <vector>

// Creates, in process, each adapter listed under HKLM "SOFTWARE\BN\Brennic\Adapters" in the
// registry's order and connects it to `host`; `loaded` receives those whose creation and connection
// succeeded. An adapter that fails is reported through the program's error boxes and skipped (one
// whose Connect failed is not kept). E_FAIL, also reported, when the key cannot be opened.
HRESULT LoadDocumentAdapters(IDocumentData* host, std::vector<bn::com::CComPtr<IBNAdapter>>& loaded);

// Loads the modules of the document adapters and add-ins listed in the registry ahead of their
// creation, on any thread, so that creating them at start-up finds their code loaded. Shows nothing;
// what cannot be loaded is reported when it is created.
void PreloadPlugins();

// After an adapter call that succeeded with S_FALSE (done, but with something the user must know,
// such as attachments left without content): shows the description of the calling thread's error
// information in the program's message box, and takes the information away. Returns whether there
// was a message.
bool ShowAdapterMessage();
// The description of the calling thread's error information, taken away; empty when there is none.
std::u16string TakeAdapterMessage();
