// The defaults that answer while the program has not installed its own services.
#include "Brennic/core/IAttachmentOpener.h"
#include "Brennic/core/IMainWindowRepaint.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "platform/ui/LinkOpen.h"

#include <QFile>

namespace {

class NoPanes final : public ITaskInfoDispatcher {
public:
    void SetTask(CTask*, int) override {}
    std::u16string GetPlainNotes() override { return {}; }
    void OnTaskLockChanged(CTask*, bool) override {}
    void ShowTextNotes() override {}
    void ShowInkNotes() override {}
    void SaveTask() override {}
    bool GetNotesTabletData(std::u16string*) override { return false; }
    std::unique_ptr<IInkBitmap> RenderNotesInk(CTask*) override { return nullptr; }
};

class FixedScreen final : public IScreenInfo {
public:
    LONG LogPixelsY() override { return 96; }
};

class NoMainWindow final : public IMainWindowRepaint {
public:
    void InvalidateMainWindow() override {}
};

class ShellOpener final : public IAttachmentOpener {
public:
    bool OpenFile(const std::filesystem::path& file) override
    {
        return bn::ui::openDocument(QFile::decodeName(file.string().c_str())) == bn::ui::LinkResult::Opened;
    }
};

} // namespace

template <> ITaskInfoDispatcher& ModelHook<ITaskInfoDispatcher>::Default()
{
    static NoPanes panes;
    return panes;
}

template <> IScreenInfo& ModelHook<IScreenInfo>::Default()
{
    static FixedScreen screen;
    return screen;
}

template <> IMainWindowRepaint& ModelHook<IMainWindowRepaint>::Default()
{
    static NoMainWindow window;
    return window;
}

template <> IAttachmentOpener& ModelHook<IAttachmentOpener>::Default()
{
    static ShellOpener opener;
    return opener;
}
