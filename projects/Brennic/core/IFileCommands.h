// What the automation object needs of the main view's file commands.
#pragma once
#include "platform/com/Types.h"

#include <string_view>

class IFileCommands
{
  public:
    // Opens the document through the adapter of its extension; the file commands show their own
    // messages (missing file, no adapter). False when the document was not opened (refused, the
    // user kept the open one, or the adapter failed).
    virtual bool OpenDocument(std::u16string_view path) = 0;
    // Opens the document for a caller that is not the user at the window (an automation client, an
    // add-in): nothing is shown and nobody is asked. A refusal answers a failure with the reason as
    // the thread's error object: a file that is missing or cannot be read, or that no adapter reads,
    // and an open map with unsaved changes, are refused before the open map is touched; after a file
    // the adapter finds damaged the open map is read again from its file. A refusal leaves the model
    // as it was.
    virtual HRESULT OpenDocumentForCaller(std::u16string_view path) = 0;
    // Asks to save the changes of the open document; false when the user cancelled.
    virtual bool PromptSaveChanges() = 0;

  protected:
    ~IFileCommands() = default;
};
