// Files embedded in a drawing: opened only after the user agrees, never when they are programs,
// and foreign payloads never.
#include "Brennic/core/IAttachmentOpener.h"
#include "Brennic/notes/CDrawEditor.h"
#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawOleObj.h"
#include "Brennic/notes/CDrawTool.h"
#include "DrawTestSupport.h"
#include "support/TempEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct FakeOpener final : IAttachmentOpener {
    bool OpenFile(const std::filesystem::path& file) override
    {
        opened.push_back(file);
        return viewer;
    }
    bool viewer = true; // false: nothing on this computer shows the file
    std::vector<std::filesystem::path> opened;
};

class EmbeddedFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        drawtest::app();
        dir = bn::test::makeTempDir("embedded");
        editor.SetDocument(&doc, 0, {400, 300});
    }
    void TearDown() override { editor.SetDocument(nullptr, 0, {}); }

    // Embeds a new file of that name and content and returns its object.
    CDrawOleObj* Embed(const std::string& name, const std::string& content)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
        if (!editor.EmbedFile(dir + "/" + name, {10, 10})) return nullptr;
        return dynamic_cast<CDrawOleObj*>(doc.GetObjects().back().get());
    }

    std::string dir;
    CDrawDoc doc;
    drawtest::FakeHost host;
    CDrawEditor editor{host};
    FakeOpener opener;
    ScopedModelHook<IAttachmentOpener> hook{&opener};
};

} // namespace

TEST_F(EmbeddedFileTest, OpenedAfterTheUserAgrees)
{
    CDrawOleObj* object = Embed("plan.txt", "step one");
    ASSERT_NE(nullptr, object);
    EXPECT_EQ((DrawRect{10, 10, 110, 80}), object->GetPosition());
    EXPECT_EQ(std::vector<CDrawObj*>{object}, editor.GetSelection());

    host.yes = false;
    editor.OnLButtonDblClk({20, 20}, 0);
    EXPECT_EQ(1u, host.questions.size());
    EXPECT_TRUE(opener.opened.empty());

    host.yes = true;
    editor.OnLButtonDblClk({20, 20}, 0);
    ASSERT_EQ(1u, opener.opened.size());
    const std::filesystem::path copy = opener.opened[0];
    EXPECT_EQ("plan.txt", copy.filename().string());
    EXPECT_EQ("step one", bn::test::readFile(copy.string()));
    struct stat st {};
    ASSERT_EQ(0, stat(copy.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // Opening again makes a second copy instead of overwriting the first.
    editor.OnLButtonDblClk({20, 20}, 0);
    ASSERT_EQ(2u, opener.opened.size());
    EXPECT_NE(copy, opener.opened[1]);
    EXPECT_TRUE(host.messages.empty());

    // Nothing on this computer shows it: the user is told so.
    opener.viewer = false;
    editor.OnLButtonDblClk({20, 20}, 0);
    EXPECT_EQ(1u, host.messages.size());
}

TEST_F(EmbeddedFileTest, ProgramsAndScriptsAreNeverStarted)
{
    const std::pair<const char*, const char*> runnable[] = {
        {"setup.exe", "MZ\x90"},        {"run.sh", "echo hi"},          {"launch.desktop", "[Desktop Entry]"},
        {"readme.txt", "#!/bin/sh\n"},   {"photo.jpg", "\x7f" "ELF\2\1"}, {"Tool.PY", "print(1)"},
    };
    host.yes = true;
    for (auto [name, content] : runnable) {
        CDrawOleObj* object = Embed(name, content);
        ASSERT_NE(nullptr, object) << name;
        EXPECT_TRUE(object->GetClientItem()->IsRunnable()) << name;
        object->OpenEditor(&editor);
    }
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(std::size(runnable), host.messages.size());
}

TEST_F(EmbeddedFileTest, ForeignPayloadsAreKeptAndNotOpened)
{
    CDrawOleObj object({0, 0, 40, 40});
    object.SetClientItem(CDrawItem::FromPayload({'B', 'N', 'E', 'F', 1, 0, 0, 0, 9, 9}));  // ours, damaged
    EXPECT_TRUE(object.GetClientItem()->IsForeign());
    EXPECT_EQ((std::vector<BYTE>{'B', 'N', 'E', 'F', 1, 0, 0, 0, 9, 9}), object.GetClientItem()->GetPayload());
    host.yes = true;
    object.OpenEditor(&editor);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(1u, host.messages.size());
    EXPECT_FALSE(object.GetClientItem()->UpdateExtent());
}

TEST_F(EmbeddedFileTest, FilesThatCannotBeEmbeddedAreReported)
{
    const std::string big = dir + "/big.bin";
    std::filesystem::resize_file((std::ofstream(big), big), CDrawItem::MaxFileSize + 1);
    EXPECT_FALSE(editor.EmbedFile(big, {0, 0}));
    EXPECT_FALSE(editor.EmbedFile(dir + "/missing.txt", {0, 0}));
    EXPECT_FALSE(editor.EmbedFile(dir, {0, 0}));
    EXPECT_EQ(3u, host.messages.size());
    EXPECT_EQ(0, doc.GetObjectCount());
}

TEST_F(EmbeddedFileTest, DroppedFilesBecomePicturesOrEmbeddedFiles)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const std::string photo = dir + "/Photo.JPG";
    ASSERT_TRUE(image.save(QString::fromStdString(photo), "PNG"));  // the content decides the format
    CurrentToolKind = DrawToolKind::Rectangle;
    EXPECT_TRUE(editor.DropFile(photo, {40, 50}));
    ASSERT_EQ(1, doc.GetObjectCount());
    EXPECT_NE(nullptr, dynamic_cast<CDrawImage*>(doc.GetObjects()[0].get()));
    EXPECT_EQ((DrawRect{40, 50, 70, 70}), doc.GetObjects()[0]->GetPosition());
    EXPECT_EQ(DrawToolKind::Select, CurrentToolKind);

    std::ofstream(dir + "/letter.odt") << "PK";
    EXPECT_TRUE(editor.DropFile(dir + "/letter.odt", {0, 0}));
    EXPECT_NE(nullptr, dynamic_cast<CDrawOleObj*>(doc.GetObjects()[1].get()));

    std::ofstream(dir + "/broken.png") << "not a picture";
    EXPECT_FALSE(editor.DropFile(dir + "/broken.png", {0, 0}));
    EXPECT_EQ(2, doc.GetObjectCount());
    EXPECT_EQ(1u, host.messages.size());
}
