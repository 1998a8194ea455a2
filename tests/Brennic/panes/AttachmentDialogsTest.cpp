// The add, manage and rename attachment dialogs: sizes and times as shown, renaming, removing
// several rows, which buttons a selection enables, failed loads and saves, and the host-map mode
// in which every action goes to the host's adapter.
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/panes/AttachmentText.h"
#include "Brennic/panes/CBNAddAttachmentDlg.h"
#include "Brennic/panes/CBNManageAttachmentsDlg.h"
#include "Brennic/panes/CBNRenameAttachmentDlg.h"
#include "PanesFixture.h"
#include "support/FakeAttachmentEvents.h"
#include "support/FakeTaskEvents.h"
#include "support/TempEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;
using bn::com::CComBSTR;
using bn::com::CComPtr;

TEST(AttachmentText, SizesAndTimesAsShown)
{
    const struct {
        LONG size;
        const char* text;
    } sizes[] = {
        {0, "0 bytes"},           {1024, "1024 bytes"},        {1025, "1 KB"},   {1536, "1,5 KB"},
        {2047, "1,9 KB"},         {2048, "2 KB"},              {1048576, "1024 KB"},
        {1048577, "1024 KB"}, {1049600, "1 MB"},        {2097152, "2 MB"},           {1610612736, "1,5 GB"},
        {0x7FFFFFFF, "1,9 GB"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(QString(c.text), AttachmentSizeText(c.size)) << c.size;

    EXPECT_EQ(QString("30.12.1899 00:00"), AttachmentTimeText(0));
    EXPECT_EQ(QString("15.03.2023 18:00"), AttachmentTimeText(45000.75));
    // Before day zero the fraction still counts forward from midnight.
    EXPECT_EQ(QString("29.12.1899 06:00"), AttachmentTimeText(-1.25));
    EXPECT_EQ(QString(), AttachmentTimeText(1e9));
}

TEST(AttachmentText, RenameSplitsAtTheLastDotAndRefusesWhatIsNoPlainName)
{
    const struct {
        const char* name;
        const char* rest;
        const char* extension;
    } splits[] = {
        {"report.final.doc", "report.final", ".doc"},
        {"README", "README", ""},
        {".profile", "", ".profile"},
        {"name.", "name", "."},
        {"dir.v2\\file", "dir.v2\\file", ""}, // the dot of a folder is not the extension
    };
    for (const auto& c : splits) {
        const AttachmentNameParts parts = SplitAttachmentName(c.name);
        EXPECT_EQ(QString(c.rest), parts.rest) << c.name;
        EXPECT_EQ(QString(c.extension), parts.extension) << c.name;
    }

    const struct {
        const char* typed;
        const char* extension;
        bool valid;
    } names[] = {
        {"summary", ".doc", true},
        {"summary.txt", ".doc", true},
        {"", ".doc", true},
        {"..x", "", true},
        {"a/b", ".doc", false},
        {"a\\b", ".doc", false},
        {"c:x", ".doc", false},
        {".", ".doc", false},
        {"..", "", false},
        {"", ".", false},  // the whole name would be "."
        {"", "", false},   // no name at all
        {"a\tb", ".doc", false},
        {"a\nb", ".doc", false},
        {"a\x7f", ".doc", false},
    };
    for (const auto& c : names)
        EXPECT_EQ(c.valid, IsValidAttachmentName(c.typed, c.extension)) << c.typed << " + " << c.extension;
}

TEST(AttachmentText, RemovalGoesFromTheHighestRowDownAndButtonsFollowTheSelection)
{
    EXPECT_EQ((std::vector<LONG>{3, 1}), AttachmentRemovalOrder({1, 3}));
    EXPECT_EQ((std::vector<LONG>{4, 2, 0}), AttachmentRemovalOrder({2, 0, 4, 2}));
    EXPECT_TRUE(AttachmentRemovalOrder({}).empty());

    const AttachmentButtons none = AttachmentButtonStates(0), one = AttachmentButtonStates(1),
                            two = AttachmentButtonStates(2);
    EXPECT_FALSE(none.open || none.saveAs || none.rename || none.remove);
    EXPECT_TRUE(one.open && one.saveAs && one.rename && one.remove);
    EXPECT_FALSE(two.open || two.saveAs || two.rename);
    EXPECT_TRUE(two.remove);
}

class AttachmentDialogsTest : public PanesTest
{
  protected:
    void SetUp() override
    {
        PanesTest::SetUp();
        ASSERT_EQ(S_OK, bn::com::createObject(&attachments));
    }

    fs::path WriteFile(const std::string& name, const std::string& bytes)
    {
        const fs::path path = root / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // An attachment named `name` holding `bytes`, at the end of the list.
    void AddAttachment(const std::u16string& name, const std::string& bytes = "abc", DATE time = 0)
    {
        CComPtr<IAttachment> attachment;
        ASSERT_EQ(S_OK, attachments->Add(&attachment));
        attachment->put_FileName(CComBSTR(name));
        attachment->AttachMemBuffer(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), UINT(bytes.size()));
        attachment->put_TimeModified(time);
    }

    QStringList Column(const CBNManageAttachmentsDlg& dialog, int column) const
    {
        QStringList texts;
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
            texts << dialog.List()->topLevelItem(i)->text(column);
        return texts;
    }

    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> names;
        LONG count = 0;
        attachments->Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<IAttachment> attachment;
            attachments->Item(i, &attachment);
            CComBSTR name;
            attachment->get_FileName(&name);
            names.emplace_back(name.view());
        }
        return names;
    }

    static void SelectRows(CBNManageAttachmentsDlg& dialog, std::initializer_list<int> rows)
    {
        dialog.List()->clearSelection();
        for (int row : rows)
            dialog.List()->topLevelItem(row)->setSelected(true);
    }

    const fs::path root{makeTempDir("attachments")};
    CComPtr<CAttachments> attachments;
    int changes = 0;
};

TEST_F(AttachmentDialogsTest, TheListShowsNameSizeAndTimeAndTheButtonsFollowTheSelection)
{
    AddAttachment(u"a.txt", std::string(1536, 'x'), 45000.75);
    AddAttachment(u"b.doc", "");
    CBNManageAttachmentsDlg dialog;
    dialog.SetAttachments(attachments);
    dialog.translate();
    EXPECT_EQ(QString("Attachments"), dialog.windowTitle());
    EXPECT_EQ(QString("Modified"), dialog.List()->headerItem()->text(2));
    EXPECT_EQ(QString("Save as..."), dialog.Button(CBNManageAttachmentsDlg::SaveAsId)->text());
    EXPECT_EQ(QStringList({"a.txt", "b.doc"}), Column(dialog, 0));
    EXPECT_EQ(QStringList({"1,5 KB", "0 bytes"}), Column(dialog, 1));
    EXPECT_EQ(QStringList({"15.03.2023 18:00", "30.12.1899 00:00"}), Column(dialog, 2));

    auto enabled = [&dialog] {
        std::string states;
        for (int id : {CBNManageAttachmentsDlg::OpenId, CBNManageAttachmentsDlg::SaveAsId,
                       CBNManageAttachmentsDlg::RenameId, CBNManageAttachmentsDlg::RemoveId})
            states += dialog.Button(id)->isEnabled() ? '1' : '0';
        return states;
    };
    EXPECT_EQ("0000", enabled());
    SelectRows(dialog, {1});
    EXPECT_EQ("1111", enabled());
    SelectRows(dialog, {0, 1});
    EXPECT_EQ("0001", enabled());
    EXPECT_TRUE(dialog.Button(CBNManageAttachmentsDlg::AddId)->isEnabled());
}

TEST_F(AttachmentDialogsTest, RemoveTakesExactlyTheSelectedRows)
{
    for (const char16_t* name : {u"0", u"1", u"2", u"3", u"4"})
        AddAttachment(name);
    CBNManageAttachmentsDlg dialog;
    dialog.SetAttachments(attachments);
    dialog.SetChangedHandler([this] { ++changes; });
    SelectRows(dialog, {1, 3});
    dialog.Button(CBNManageAttachmentsDlg::RemoveId)->click();
    EXPECT_EQ((std::vector<std::u16string>{u"0", u"2", u"4"}), Names());
    EXPECT_EQ(QStringList({"0", "2", "4"}), Column(dialog, 0));
    EXPECT_EQ(1, changes);
}

TEST_F(AttachmentDialogsTest, RenameKeepsTheExtensionAndRefusesFolders)
{
    AddAttachment(u"report.final.doc");
    CBNManageAttachmentsDlg dialog;
    dialog.SetAttachments(attachments);
    dialog.SetChangedHandler([this] { ++changes; });

    const struct {
        const char* typed;
        const char16_t* result;
    } cases[] = {{"summary.txt", u"summary.txt.doc"}, {"", u".doc"}, {"summary", u"summary.doc"}};
    for (const auto& c : cases) {
        SelectRows(dialog, {0});
        WhenModal([&c](QDialog* rename) {
            auto* edit = static_cast<CBNRenameAttachmentDlg*>(rename)->NameEdit();
            EXPECT_EQ(QString("Rename attachment"), rename->windowTitle());
            if (QString(c.typed) == "summary.txt") {
                EXPECT_EQ(QString("report.final"), edit->text());
            }
            edit->setText(c.typed);
            rename->accept();
        });
        dialog.OnRename();
        EXPECT_EQ(std::vector<std::u16string>{c.result}, Names()) << c.typed;
    }
    EXPECT_EQ(3, changes);
    // The renamed row stays selected, so the buttons still work on it.
    EXPECT_TRUE(dialog.Button(CBNManageAttachmentsDlg::RenameId)->isEnabled());

    // A name with a folder is refused and the dialog stays until Cancel.
    for (const char* typed : {"../evil", "c:x", "..", "a\tb"}) {
        messages.texts.clear();
        WhenModal([typed](QDialog* rename) {
            static_cast<CBNRenameAttachmentDlg*>(rename)->NameEdit()->setText(typed);
            rename->accept();
            EXPECT_TRUE(rename->isVisible()) << typed;
            rename->reject();
        });
        dialog.OnRename();
        EXPECT_EQ(std::vector<QString>{"Type a file name without a folder."}, messages.texts) << typed;
        EXPECT_EQ(std::vector<std::u16string>{u"summary.doc"}, Names());
    }
    EXPECT_EQ(3, changes);
}

// A path typed or pasted into the field counts as one chosen with Browse; what is no file is refused.
TEST_F(AttachmentDialogsTest, AddLoadsATypedOrBrowsedFileAndNothingElse)
{
    const fs::path file = WriteFile("notes.txt", "hello");
    CBNManageAttachmentsDlg dialog;
    dialog.SetAttachments(attachments);
    dialog.SetChangedHandler([this] { ++changes; });

    WhenModal([&](QDialog* add) {
        auto* addDialog = static_cast<CBNAddAttachmentDlg*>(add);
        EXPECT_EQ(QString("Add attachment"), add->windowTitle());
        for (const fs::path& refused : {root / "missing.txt", root}) {
            addDialog->PathEdit()->setText(QString::fromStdString(refused.string()));
            add->accept();
            EXPECT_TRUE(add->isVisible()) << refused;
        }
        addDialog->PathEdit()->setText(QString::fromStdString(file.string()));
        add->accept();
    });
    dialog.OnAdd();
    EXPECT_EQ(std::vector<QString>(2, "The file does not exist."), messages.texts);
    EXPECT_EQ(std::vector<std::u16string>{u"notes.txt"}, Names());
    EXPECT_EQ(QStringList({"notes.txt"}), Column(dialog, 0));
    EXPECT_EQ(QStringList({"5 bytes"}), Column(dialog, 1));
    EXPECT_FALSE(Column(dialog, 2).front().startsWith("30.12.1899")); // the file's own time
    EXPECT_EQ(1, changes);

    // A browsed file goes in as it was chosen, the field showing it shortened.
    const fs::path other = WriteFile("other.txt", "hi");
    files.answer = QString::fromStdString(other.string());
    WhenModal([&](QDialog* add) {
        static_cast<CBNAddAttachmentDlg*>(add)->BrowseButton()->click();
        EXPECT_EQ(QString("Choose a file"), files.requests.back().caption);
        add->accept();
    });
    dialog.OnAdd();
    EXPECT_EQ((std::vector<std::u16string>{u"notes.txt", u"other.txt"}), Names());
}

TEST_F(AttachmentDialogsTest, TheBrowsedPathIsShownShortened)
{
    const std::string folder(60, 'd');
    fs::create_directories(root / folder);
    const fs::path file = WriteFile(folder + "/report.doc", "x");
    files.answer = QString::fromStdString(file.string());
    CBNAddAttachmentDlg dialog;
    dialog.OnBrowse();
    const QString shown = dialog.PathEdit()->text();
    EXPECT_EQ(50, shown.size());
    EXPECT_TRUE(shown.contains("...") && shown.endsWith("/report.doc")) << shown.toStdString();
    EXPECT_EQ(files.answer, dialog.GetFilePath());
    EXPECT_EQ(QString("abc"), CBNAddAttachmentDlg::CompactPath("abc", 50));
}

TEST_F(AttachmentDialogsTest, AFailedLoadTakesTheNewAttachmentAwayAndSaysWhy)
{
    AddAttachment(u"kept.txt");
    // Sparse: a file one byte over the limit without taking the disk space.
    const fs::path large = WriteFile("large.bin", "");
    fs::resize_file(large, 209715201);
    const fs::path gone = WriteFile("gone.txt", "x");
    CBNManageAttachmentsDlg dialog;
    dialog.SetAttachments(attachments);
    dialog.SetChangedHandler([this] { ++changes; });

    const struct {
        fs::path file;
        bool removeAfterBrowse;
        const char* message;
    } cases[] = {
        {large, false, "The file is too large to attach."},
        {gone, true, "The file does not exist."},
    };
    for (const auto& c : cases) {
        messages.texts.clear();
        files.answer = QString::fromStdString(c.file.string());
        WhenModal([&c](QDialog* add) {
            static_cast<CBNAddAttachmentDlg*>(add)->OnBrowse();
            add->accept();
            // Gone after the dialog closed, before it was read.
            if (c.removeAfterBrowse) fs::remove(c.file);
        });
        dialog.OnAdd();
        EXPECT_EQ(std::vector<QString>{c.message}, messages.texts) << c.file;
        EXPECT_EQ(std::vector<std::u16string>{u"kept.txt"}, Names()) << c.file;
        EXPECT_EQ(QStringList({"kept.txt"}), Column(dialog, 0));
    }
    EXPECT_EQ(0, changes);
}

TEST_F(AttachmentDialogsTest, SaveAsWritesTheBytesOrSaysItCouldNot)
{
    AddAttachment(u"data.bin", "payload");
    AddAttachment(u"empty.txt", "");
    CBNManageAttachmentsDlg dialog;
    dialog.SetAttachments(attachments);

    const fs::path target = root / "copy.bin";
    files.answer = QString::fromStdString(target.string());
    SelectRows(dialog, {0});
    dialog.OnSaveAs();
    EXPECT_EQ(QString("data.bin"), files.requests.back().fileName);
    EXPECT_EQ(QString("Save attachment as"), files.requests.back().caption);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ("payload", std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(messages.texts.empty());

    const struct {
        int row;
        fs::path target;
    } failures[] = {{0, root / "no-such-folder" / "copy.bin"}, {1, root / "empty.txt"}};
    for (const auto& c : failures) {
        messages.texts.clear();
        files.answer = QString::fromStdString(c.target.string());
        SelectRows(dialog, {c.row});
        dialog.OnSaveAs();
        EXPECT_EQ(std::vector<QString>{"The attachment could not be saved as " + files.answer}, messages.texts);
    }
}

TEST_F(AttachmentDialogsTest, OpenHandsTheTempCopyToTheDesktop)
{
    AddAttachment(u"a.txt", "abc");
    FakeOpener opener;
    ScopedModelHook<IAttachmentOpener> hook(&opener);
    CBNManageAttachmentsDlg dialog;
    dialog.SetAttachments(attachments);
    SelectRows(dialog, {0});
    emit dialog.List()->itemDoubleClicked(dialog.List()->topLevelItem(0), 0);
    ASSERT_EQ(1u, opener.opened.size());
    EXPECT_EQ("a.txt", opener.opened[0].filename());
    EXPECT_TRUE(messages.texts.empty());

    // Nothing on this computer shows the file: the user is told so.
    opener.viewer = false;
    emit dialog.List()->itemDoubleClicked(dialog.List()->topLevelItem(0), 0);
    EXPECT_EQ(std::vector<QString>{"No program on this computer can show \"a.txt\"."}, messages.texts);
}

TEST_F(AttachmentDialogsTest, HostRecordsGoToTheHostsAdapter)
{
    CComPtr<CMMAttachments> records;
    ASSERT_EQ(S_OK, bn::com::createObject(&records));
    records->Add(CComBSTR(u"plan.mmap"), 2048, 0);
    records->Add(CComBSTR(u"b"), 1, 0);
    records->Add(CComBSTR(u"c"), 1, 0);
    CComPtr<FakeAttachmentEvents> host;
    ASSERT_EQ(S_OK, bn::com::createObject(&host));
    host->records = records;
    CBNManageAttachmentsDlg dialog;
    dialog.SetMMAttachments(records, host, 42);
    dialog.SetChangedHandler([this] { ++changes; });
    EXPECT_EQ(QStringList({"plan.mmap", "b", "c"}), Column(dialog, 0));
    EXPECT_EQ(QString("2 KB"), Column(dialog, 1).front());

    SelectRows(dialog, {0});
    dialog.OnOpen();
    files.answer = QString::fromStdString((root / "out.mmap").string());
    dialog.OnSaveAs();
    WhenModal([](QDialog* rename) {
        static_cast<CBNRenameAttachmentDlg*>(rename)->NameEdit()->setText("new");
        rename->accept();
    });
    dialog.OnRename();
    SelectRows(dialog, {0, 2});
    dialog.OnRemove();
    const fs::path file = WriteFile("added.txt", "x");
    files.answer = QString::fromStdString(file.string());
    WhenModal([](QDialog* add) {
        static_cast<CBNAddAttachmentDlg*>(add)->OnBrowse();
        add->accept();
    });
    dialog.OnAdd();
    EXPECT_EQ((std::vector<std::string>{"open 42 0", "save 42 0 " + (root / "out.mmap").string(),
                                        "rename 42 0 new.mmap", "remove 42 2", "remove 42 0",
                                        "add 42 " + file.string()}),
              host->calls);
    // The adapter does the work: the list shows what the records then hold.
    EXPECT_EQ(QStringList({"plan.mmap", "b", "c", file.string().c_str()}), Column(dialog, 0));
    EXPECT_EQ(0, changes);
    EXPECT_TRUE(messages.texts.empty());

    // A save the adapter could not do is told.
    host->answer = E_FAIL;
    SelectRows(dialog, {1});
    dialog.OnSaveAs();
    EXPECT_EQ(1u, messages.texts.size());
}

} // namespace
} // namespace bn::test
