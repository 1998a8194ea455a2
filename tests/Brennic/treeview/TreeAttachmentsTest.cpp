// Attaching a file to the current topic: from the Attachment command through the add dialog, into
// the topic's own attachments or, while synchronised with a host application, to the host's adapter.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/panes/CBNAddAttachmentDlg.h"
#include "TopicCommandsFixture.h"
#include "platform/ui/Prompts.h"
#include "support/FakeAttachmentEvents.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;

class Files final : public bn::ui::FileDialogs
{
  public:
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override
    {
        request.fileName = answer;
        return !answer.isEmpty();
    }
    bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest&) override { return false; }
    QString answer;
};

class TreeAttachments : public TopicCommandsFixture
{
  protected:
    void SetUp() override
    {
        qtApp();
        TopicCommandsFixture::SetUp();
        previousMessages = bn::ui::installMessageBoxes(&messages);
        previousFiles = bn::ui::installFileDialogs(&files);
        topic = AddRoots(1)[0];
        tree->SelectTask(topic, false);
    }
    void TearDown() override
    {
        bn::ui::installMessageBoxes(previousMessages);
        bn::ui::installFileDialogs(previousFiles);
        TopicCommandsFixture::TearDown();
    }

    std::u16string WriteFile(const std::string& name, const std::string& bytes)
    {
        const fs::path path = fs::path(folder) / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.u16string();
    }
    LONG Count() const
    {
        LONG count = 0;
        topic->InternalGetAttachments()->Count(&count);
        return count;
    }
    LONG Changes() const { return LONG(std::count(host.calls.begin(), host.calls.end(), "OnAttachmentsChanged")); }

    RecordingMessageBoxes messages;
    Files files;
    const std::string folder = makeTempDir("attach");
    CTask* topic = nullptr;

  private:
    bn::ui::MessageBoxes* previousMessages = nullptr;
    bn::ui::FileDialogs* previousFiles = nullptr;
};

TEST_F(TreeAttachments, TheCommandAsksForAFileAndAttachesIt)
{
    bn::ui::CommandState state;
    ASSERT_TRUE(commands->onUpdate(cmd::Attachment, state));
    EXPECT_TRUE(state.enabled);

    files.answer = QString::fromStdU16String(WriteFile("plan.txt", "abc"));
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CBNAddAttachmentDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        dialog->OnBrowse();
        dialog->accept();
    });
    ASSERT_TRUE(commands->onCommand(cmd::Attachment));
    ASSERT_EQ(1, Count());
    bn::com::CComPtr<IAttachment> attachment;
    topic->InternalGetAttachments()->Item(0, &attachment);
    LONG size = 0;
    attachment->FileSize(&size);
    EXPECT_EQ(3, size);
    // Attaching changes the document.
    EXPECT_EQ(1, Changes());
    EXPECT_TRUE(messages.texts.empty());

    // Cancel attaches nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    commands->onCommand(cmd::Attachment);
    EXPECT_EQ(1, Count());

    // Without a current topic there is nothing to attach to.
    tree->ClearCurrentTask();
    commands->onUpdate(cmd::Attachment, state);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(S_FALSE, tree->AttachFile(WriteFile("b.txt", "b")));
}

TEST_F(TreeAttachments, AFileThatCannotBeLoadedLeavesTheTopicAsItWas)
{
    const std::u16string large = WriteFile("large.bin", "");
    fs::resize_file(large, 209715201);
    EXPECT_EQ(E_FAIL, tree->AttachFile(large));
    EXPECT_EQ(E_INVALIDARG, tree->AttachFile(WriteFile("x", "") + u".missing"));
    EXPECT_EQ(0, Count());
    EXPECT_EQ((std::vector<QString>{"sOutOfSize", "sFileNotExists"}), messages.texts);
    EXPECT_EQ(0, Changes());
}

TEST_F(TreeAttachments, WhileSynchronisedTheHostsAdapterGetsTheFile)
{
    EXPECT_EQ(nullptr, tree->GetMMAttachmentEvents().p);
    tree->SetMMAttachmentMode(true);
    const std::u16string file = WriteFile("plan.txt", "abc");
    // No sink from the host: nothing happens and nothing is said.
    EXPECT_EQ(S_FALSE, tree->AttachFile(file));

    bn::com::CComPtr<FakeAttachmentEvents> sink;
    ASSERT_EQ(S_OK, bn::com::createObject(&sink));
    tree->SetMMAttachmentEvents(sink);
    EXPECT_EQ(static_cast<IMMAttachmentEvents*>(sink.p), tree->GetMMAttachmentEvents().p);
    EXPECT_EQ(S_OK, tree->AttachFile(file));
    EXPECT_EQ((std::vector<std::string>{"add " + std::to_string(topic->InternalGetID()) + " " +
                                        bn::com::utf16ToUtf8(file)}),
              sink->calls);
    EXPECT_EQ(0, Count());
    EXPECT_EQ(0, Changes());
    EXPECT_TRUE(messages.texts.empty());
    tree->SetMMAttachmentEvents(nullptr);
}

} // namespace
} // namespace bn::test
