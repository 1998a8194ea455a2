// Hands a file to the desktop for viewing. The default opens it as a hyperlink's document is opened
// (bn::ui::openDocument); tests install a fake so that nothing is started.
#pragma once
#include "Brennic/core/ModelHook.h"
#include "platform/com/Types.h"

#include <filesystem>

// What opening an attachment answers when no program on this computer shows the file (the
// system's "no application is associated" error).
constexpr HRESULT E_NO_VIEWER = HRESULT_FROM_WIN32(1155);

class IAttachmentOpener {
public:
    // False when nothing on this computer could show the file.
    virtual bool OpenFile(const std::filesystem::path& file) = 0;

protected:
    ~IAttachmentOpener() = default;
};

template <> IAttachmentOpener& ModelHook<IAttachmentOpener>::Default();
