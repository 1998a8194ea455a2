// Hands a file to the desktop for viewing. The default asks the shell (bn::win::shellOpen); tests
// install a fake so that nothing is started.
#pragma once
#include "Brennic/core/ModelHook.h"

#include <filesystem>

class IAttachmentOpener {
public:
    virtual void OpenFile(const std::filesystem::path& file) = 0;

protected:
    ~IAttachmentOpener() = default;
};

template <> IAttachmentOpener& ModelHook<IAttachmentOpener>::Default();
