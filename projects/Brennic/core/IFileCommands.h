// What the automation object needs of the main view's file commands.
#pragma once
#include <string_view>

class IFileCommands
{
  public:
    // Opens the document through the adapter of its extension; the file commands show their own
    // messages (missing file, no adapter). False when the document was not opened (refused, the
    // user kept the open one, or the adapter failed).
    virtual bool OpenDocument(std::u16string_view path) = 0;
    // Asks to save the changes of the open document; false when the user cancelled.
    virtual bool PromptSaveChanges() = 0;

  protected:
    ~IFileCommands() = default;
};
