// Shared cases: the file commands with MindManager as a local server in a process of its own (the
// stand-in program bnmindmanager in the version's personality, its window off screen): Save As writes
// a ".mmap" carrying what has no MindManager field, opening it brings the map back as one root topic,
// export leaves a map behind, and a MindManager that went away is dropped. Included by one file of
// each adapter's test program, which instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/MmStandInTest.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"

#include "Brennic/core/CTask.h"
#include "Brennic/panes/BNProgressWindow.h"
#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "platform/richtext/DocumentDescription.h"
#include "platform/richtext/EditorCommand.h"
#include "platform/richtext/RichTextControl.h"
#include "standins/mindmanager/MapFixtures.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MetafilePicture.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/NoteFormatFixtures.h"
#include "standins/mindmanager/NotePictureFixtures.h"
#include "standins/mindmanager/TopicXml.h"
#include "support/ListMarkersOf.h"
#include "support/QtApp.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextList>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace bn::test
{

template <class Version> class MmFiles : public AdapterTest
{
  protected:
    MmFiles() { progId = Version::progId; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent(Version::component);
    }
    // The stand-in program serves the version here, without a screen.
    void SetUp() override
    {
        AdapterTest::SetUp();
        becomeSubreaper();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        reg::Key key;
        ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" +
                                                                   bn::com::guidToString(Version::applicationClass) +
                                                                   u"\\LocalServer32"));
        ASSERT_EQ(ERROR_SUCCESS, key.setString(u"", bn::com::utf8ToUtf16(binDir() + "/bnmindmanager")));
    }
    // A visible stand-in stays after an export, as it does for the user: the test ends it.
    void TearDown() override
    {
        AdapterTest::TearDown();
        killAndReapChildren();
    }

    CComPtr<ITask> AddTask(LONG parent, const char16_t* name)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, host->Tree()->AddTask(parent, -1, CComBSTR(name), &task));
        return task;
    }
    CComPtr<typename Version::Application> StartMindManager()
    {
        CComPtr<typename Version::Application> app;
        EXPECT_EQ(S_OK, CoCreateInstance(Version::applicationClass, nullptr, CLSCTX_LOCAL_SERVER,
                                         BN_UUIDOF(typename Version::Application), reinterpret_cast<void**>(&app)));
        return app;
    }
    static void Read(const std::string& path, mm::MapDocument& saved)
    {
        std::string error;
        EXPECT_TRUE(mm::readMmap(path, saved, error)) << error;
    }
    static std::vector<std::u16string> Texts(const mm::MapTopic& topic)
    {
        std::vector<std::u16string> texts;
        for (const auto& child : topic.children())
            texts.push_back(child->text);
        return texts;
    }
    // bndoc converts the document `from` to `to` (names in the test's folder).
    void ConvertNamed(const std::string& from, const std::string& to)
    {
        const ProcessRun run = runProgram("bndoc", {"convert", this->PathOf(from), this->PathOf(to)});
        ASSERT_EQ(0, run.status) << from << " -> " << to << ": " << run.err;
    }
    // bndoc builds `name` from topics under "Plan", each with its note's RTF: (name, rtf).
    void BuildWithNotes(const std::string& name, const std::vector<std::pair<QString, std::u16string>>& notes)
    {
        QJsonArray topics;
        for (const auto& [topic, rtf] : notes)
            topics.append(QJsonObject{{"name", topic}, {"note", QJsonObject{{"rtf", QString::fromStdU16String(rtf)}}}});
        const QJsonObject map{{"tasks", QJsonArray{QJsonObject{{"name", "Plan"}, {"subtasks", topics}}}}};
        writeText(this->PathOf("made.json"), QJsonDocument(map).toJson().toStdString());
        const ProcessRun built = runProgram("bndoc", {"build", this->PathOf("made.json"), this->PathOf(name)});
        ASSERT_EQ(0, built.status) << built.err;
    }
    // The note of the topic `name` in the document at `path`, as the native adapter opens it.
    std::u16string NoteOf(const std::string& path, const QString& name)
    {
        std::function<QString(const QJsonArray&)> find = [&](const QJsonArray& tasks) {
            for (const QJsonValue& task : tasks) {
                if (task["name"].toString() == name) return task["note"]["rtf"].toString();
                if (const QString rtf = find(task["subtasks"].toArray()); !rtf.isEmpty()) return rtf;
            }
            return QString();
        };
        const QString rtf = find(QJsonDocument::fromJson(QByteArray::fromStdString(this->DumpOfFile(path)))["tasks"].toArray());
        return rtf.toStdU16String();
    }
    static std::string Described(const std::u16string& rtf)
    {
        QTextDocument document;
        mm::testing::readNote(rtf, document);
        return describe(document).join('\n').toStdString();
    }
};
TYPED_TEST_SUITE_P(MmFiles);

TYPED_TEST_P(MmFiles, SaveAsWritesAMapThatOpensBackAsOneRootTopic)
{
    using V = TypeParam;
    const CComPtr<ITask> root = this->AddTask(0, u"Project");
    const CComPtr<ITask> task = this->AddTask(IdOf(root), u"Task");
    task->put_Duration(10);
    task->put_DurationUnit(static_cast<BNDurationUnit>(2));
    task->put_PercentComplete(25);
    task->SetHyperlink(CComBSTR(u"https://example.org"), CComBSTR(u"Site"), CComBSTR(u""));
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"TRUE"));
    attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Bo"));
    const CComPtr<ITask> ink = this->AddTask(IdOf(root), u"Ink");
    ink->put_IsTabletTask(VARIANT_TRUE);
    ink->put_TabletData(CComBSTR(u"CAPTIONINK"));
    CComPtr<IAttachments> files;
    task->get_Attachments(&files);
    CComPtr<IAttachment> file;
    ASSERT_EQ(S_OK, files->Add(&file));
    unsigned char bytes[] = {'p', 'd', 'f', 0, 7};
    file->AttachMemBuffer(bytes, sizeof bytes);
    file->put_FileName(CComBSTR(u"plan.pdf"));

    const std::string path = this->PathOf("map.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(path))) << this->TakeErrorText();
    EXPECT_TRUE(ServersEnded()) << "the hidden MindManager the adapter started ends by itself";

    mm::MapDocument saved;
    this->Read(path, saved);
    EXPECT_EQ(u"Project", saved.central().text);
    ASSERT_EQ(2u, saved.central().children().size());
    const mm::MapTopic& savedTask = *saved.central().children()[0];
    EXPECT_EQ(u"Task", savedTask.text);
    EXPECT_EQ(80, savedTask.task.durationHours);
    EXPECT_EQ(2, savedTask.task.durationUnit) << "the program keeps weeks as days: 10 whole days";
    EXPECT_EQ(V::number == 6 ? u"" : savedTask.guid, Group(savedTask, u"GuidCopy"));
    EXPECT_EQ(u"2", Group(savedTask, u"CountOfAttributes"));
    EXPECT_EQ(u"Alarm", Group(savedTask, u"NameOfAttribute0"));
    EXPECT_EQ(u"TRUE", Group(savedTask, u"ValueOfAttribute0"));
    EXPECT_EQ(u"Bo", Group(savedTask, u"ValueOfAttribute1"));
    EXPECT_EQ(V::number == 6 ? u"Site" : u"<none>", Group(savedTask, u"HyperlinkName"));
    const mm::MapTopic& savedInk = *saved.central().children()[1];
    EXPECT_EQ(u"", savedInk.text) << "a handwritten caption has no text";
    const std::string extra = mm::unmodelledElements(savedInk);
    EXPECT_NE(std::string::npos, extra.find("CAPTIONINK")) << extra;
    if constexpr (V::attachments) {
        ASSERT_EQ(1u, savedTask.attachments.size());
        EXPECT_EQ(u"plan.pdf", savedTask.attachments[0].name);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes), savedTask.attachments[0].bytes);
    }

    this->Clear();
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    EXPECT_TRUE(ServersEnded());
    EXPECT_EQ(S_FALSE, this->adapter->FileSave()) << "the map is no longer held";
    ASSERT_EQ(1, [&] {
        LONG roots = 0;
        this->Roots()->get_Count(&roots);
        return roots;
    }());
    EXPECT_EQ("Project", NameOf(this->Root(0)));
    const CComPtr<ITask> opened = Child(this->Root(0), 0);
    ASSERT_TRUE(opened);
    CComPtr<ITaskAttributes> openedAttributes;
    opened->get_Attributes(&openedAttributes);
    CComBSTR alarm;
    openedAttributes->GetAttribute(CComBSTR(u"Alarm"), &alarm);
    EXPECT_EQ("TRUE", alarm.toUtf8());
    double days = 0;
    opened->get_Duration(&days);
    EXPECT_DOUBLE_EQ(10, days);
    EXPECT_EQ("CAPTIONINK", CaptionInkOf(Child(this->Root(0), 1)));
    if constexpr (V::attachments) {
        CComPtr<IAttachments> openedFiles;
        opened->get_Attachments(&openedFiles);
        LONG count = 0;
        openedFiles->Count(&count);
        ASSERT_EQ(1, count);
        CComPtr<IAttachment> openedFile;
        openedFiles->Item(0, &openedFile);
        CComBSTR fileName;
        openedFile->get_FileName(&fileName);
        EXPECT_EQ("plan.pdf", fileName.toUtf8());
        unsigned char* buffer = nullptr;
        unsigned int size = 0;
        ASSERT_EQ(S_OK, openedFile->GetMemBuffer(&buffer, &size));
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + sizeof bytes),
                  std::vector<unsigned char>(buffer, buffer + size));
        GlobalFree(buffer);
    }
    VARIANT_BOOL modified = VARIANT_FALSE;
    this->adapter->get_IsModified(&modified);
    EXPECT_EQ(VARIANT_TRUE, modified) << "the map is the program's now, MindManager's copy is gone";
}

// A topic's lock has no MindManager field: it is kept in the adapter's group, the password as the
// program keeps it (its hash), and comes back when the map opens; a topic without one carries none.
TYPED_TEST_P(MmFiles, ALockIsKeptInTheMapWithItsPasswordHashed)
{
    const CComPtr<ITask> root = this->AddTask(0, u"Project");
    const CComPtr<ITask> locked = this->AddTask(IdOf(root), u"Locked");
    const CComPtr<ITask> unlocked = this->AddTask(IdOf(root), u"Unlocked");
    this->AddTask(IdOf(root), u"Open");
    ASSERT_EQ(S_OK, locked->SetLockInfo(VARIANT_TRUE, VARIANT_TRUE, CComBSTR(u"secret")));
    // Unlocked, with the password and notes lock kept for the next lock.
    ASSERT_EQ(S_OK, unlocked->SetLockInfo(VARIANT_FALSE, VARIANT_TRUE, CComBSTR(u"other")));
    const auto lockOf = [](ITask* task) {
        VARIANT_BOOL isLocked = VARIANT_FALSE, notesLocked = VARIANT_FALSE;
        CComBSTR password;
        task->GetLockInfo(&isLocked, &notesLocked, &password);
        return std::make_tuple(isLocked, notesLocked, password.toUtf8());
    };
    const auto lockedBefore = lockOf(locked), unlockedBefore = lockOf(unlocked);

    const std::string path = this->PathOf("locks.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(path))) << this->TakeErrorText();
    mm::MapDocument saved;
    this->Read(path, saved);
    ASSERT_EQ(3u, saved.central().children().size());
    const mm::MapTopic& savedLocked = *saved.central().children()[0];
    EXPECT_EQ(u"TRUE", Group(savedLocked, u"TaskLocked"));
    EXPECT_EQ(u"TRUE", Group(savedLocked, u"TaskNotesLocked"));
    EXPECT_EQ(bn::com::utf8ToUtf16(std::get<2>(lockedBefore)), Group(savedLocked, u"LockPassword"));
    EXPECT_EQ(u"FALSE", Group(*saved.central().children()[1], u"TaskLocked"));
    EXPECT_EQ(u"<none>", Group(*saved.central().children()[2], u"TaskLocked"));
    EXPECT_EQ(0u, Group(savedLocked, u"LockPassword").rfind(u"bnlock:", 0)) << "a password in the clear";

    this->Clear();
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    const CComPtr<ITask> project = this->Root(0);
    EXPECT_EQ(lockedBefore, lockOf(Child(project, 0)));
    EXPECT_EQ(unlockedBefore, lockOf(Child(project, 1)));
    EXPECT_EQ(std::make_tuple(VARIANT_FALSE, VARIANT_FALSE, std::string()), lockOf(Child(project, 2)));
}

// bndoc finds the adapter as the program does; its standard output is the document alone, whatever
// the adapter's diagnostic log says meanwhile.
TYPED_TEST_P(MmFiles, BndocDumpsAMapAsTheAdapterOpensIt)
{
    const CComPtr<ITask> root = this->AddTask(0, u"Dumped");
    this->AddTask(IdOf(this->AddTask(IdOf(root), u"Child")), u"Grandchild");
    const std::string path = this->PathOf("dumped.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(path))) << this->TakeErrorText();

    const ProcessRun dump = runProgram("bndoc", {"dump", path});
    ASSERT_EQ(0, dump.status) << dump.err;
    this->Clear();
    ASSERT_EQ(S_OK, this->Open(path)) << this->TakeErrorText();
    EXPECT_EQ(this->Dump(), dump.out);
    EXPECT_NE(std::string::npos, dump.out.find("\"Grandchild\""));
}

TYPED_TEST_P(MmFiles, ExportLeavesTheMapInMindManager)
{
    const CComPtr<ITask> root = this->AddTask(0, u"Exported");
    this->AddTask(IdOf(root), u"Child");
    ASSERT_EQ(S_OK, this->adapter->FileExport(VARIANT_FALSE)) << this->TakeErrorText();
    VARIANT_BOOL opened = VARIANT_FALSE;
    this->adapter->get_DocIsOpened(&opened);
    EXPECT_EQ(VARIANT_TRUE, opened);
    EXPECT_FALSE(childProcesses().empty()) << "the visible MindManager stays";
    this->adapter->FileClose();
}

// Only the selected topics go over; one whose parent stays behind becomes a main topic of the map,
// below the central topic.
TYPED_TEST_P(MmFiles, ExportOfTheSelectionOnly)
{
    const CComPtr<ITask> root = this->AddTask(0, u"Root");
    const CComPtr<ITask> chosen = this->AddTask(IdOf(root), u"Chosen");
    this->AddTask(IdOf(root), u"Left out");
    const CComPtr<ITask> below = this->AddTask(IdOf(chosen), u"Below chosen");
    const CComPtr<ITask> deeper = this->AddTask(IdOf(below), u"Deeper");
    const CComPtr<ITask> other = this->AddTask(0, u"Other root");
    for (ITask* task : {chosen.p, deeper.p, other.p})
        static_cast<CTask*>(task)->SetSelected(true);
    ASSERT_EQ(S_OK, this->adapter->FileExport(VARIANT_TRUE)) << this->TakeErrorText();
    // The exported map is the adapter's current one: saving it shows what it holds.
    const std::string path = this->PathOf("selection.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(path))) << this->TakeErrorText();
    this->adapter->FileClose();

    mm::MapDocument saved;
    this->Read(path, saved);
    EXPECT_EQ((std::vector<std::u16string>{u"Chosen", u"Deeper", u"Other root"}), this->Texts(saved.central()));
    EXPECT_TRUE(saved.central().children()[0]->children().empty());
}

// A long export steps the program's progress window, where the user cancels it with the button or
// Esc while it runs: the export stops at the next topic and says so, the map keeps the topics
// written so far, each whole, and the other windows' input waits for the end.
TYPED_TEST_P(MmFiles, AnExportCancelledInTheProgressWindowStopsAndKeepsAWholeMap)
{
    qtApp();
    constexpr int kTopics = 300;
    constexpr LONG kCancelAt = 20;
    // Another window of the program, and where its clicks arrived.
    QPushButton other(QStringLiteral("Other"));
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    other.show();
    QCoreApplication::processEvents();
    const auto click = [](QWidget* target) {
        QWindow* window = target->window()->windowHandle();
        const QPointF at = target->mapTo(target->window(), target->rect().center());
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, at, at, at, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    };
    const auto shownWindow = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<BNProgressWindow*>(widget); found && found->isVisible()) return found;
        return static_cast<BNProgressWindow*>(nullptr);
    };
    const std::unique_ptr<IProgressWindow> progress = CreateBNProgressWindow();
    this->host->progressWindow = progress.get();
    const std::pair<const char*, bool> cases[] = {{"button", false}, {"Esc", true}};
    for (const auto& [name, byKey] : cases) {
        SCOPED_TRACE(name);
        // Closing the exported map below empties the document.
        const CComPtr<ITask> root = this->AddTask(0, u"Root");
        for (int i = 1; i <= kTopics; ++i)
            this->AddTask(IdOf(root), (u"T" + bn::com::utf8ToUtf16(std::to_string(i))).c_str());
        this->host->ClearRecorded();
        progress->Create();
        progress->AllowCancel(true);
        const int clicksBefore = otherClicks;
        int heldClicks = -1;
        this->host->onProgressStep = [&] {
            const LONG step = this->host->Recorded().progressSteps;
            BNProgressWindow* win = shownWindow();
            ASSERT_NE(nullptr, win);
            if (step == kCancelAt / 2) click(&other);
            if (step != kCancelAt) return;
            heldClicks = otherClicks - clicksBefore;
            EXPECT_TRUE(win->CancelButton()->isVisible());
            if (byKey)
                QCoreApplication::postEvent(win->windowHandle(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                click(win->CancelButton());
            // The window takes input when it paints, at most every few milliseconds and not in its
            // first tenth of a second: waiting past both makes this step's paint take the cancel,
            // however fast the topics go.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        };
        EXPECT_EQ(E_ABORT, this->adapter->FileExport(VARIANT_FALSE));
        progress->AllowCancel(false);
        this->host->onProgressStep = nullptr;
        const LONG steps = this->host->Recorded().progressSteps;
        EXPECT_EQ(kCancelAt, steps) << "the export stops at the step that took the cancel";
        EXPECT_EQ(1u, this->host->Recorded().showProgress.size());
        EXPECT_EQ(1, this->host->Recorded().hideProgress);
        // The click on the other window waited for the end of the export, and then arrived.
        EXPECT_EQ(0, heldClicks);
        QCoreApplication::processEvents();
        EXPECT_EQ(clicksBefore + 1, otherClicks);

        // The map holds the topics of the steps taken, in order, each with its caption.
        const std::string path = this->PathOf(std::string("cancelled-") + name + ".mmap");
        ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(path))) << this->TakeErrorText();
        this->adapter->FileClose();
        mm::MapDocument saved;
        this->Read(path, saved);
        std::vector<std::u16string> texts;
        std::vector<const mm::MapTopic*> pending{&saved.central()};
        while (!pending.empty()) {
            const mm::MapTopic* topic = pending.back();
            pending.pop_back();
            if (topic != &saved.central()) texts.push_back(topic->text);
            for (auto it = topic->children().rbegin(); it != topic->children().rend(); ++it)
                pending.push_back(it->get());
        }
        // The bar runs over the topics below the central one.
        const bool centralKept = saved.central().text != u"Root";
        EXPECT_EQ(kTopics + (centralKept ? 1 : 0), this->host->Recorded().showProgress.at(0));
        std::vector<std::u16string> expected;
        if (centralKept) expected.push_back(u"Root");
        for (LONG i = 1; LONG(expected.size()) < steps; ++i)
            expected.push_back(u"T" + bn::com::utf8ToUtf16(std::to_string(i)));
        EXPECT_EQ(expected, texts);
    }
    // Without an operation that allows it, the window offers no Cancel and ignores Esc.
    progress->Create();
    this->host->ShowProgress(3);
    BNProgressWindow* win = shownWindow();
    ASSERT_NE(nullptr, win);
    EXPECT_FALSE(win->CancelButton()->isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &esc);
    EXPECT_EQ(S_OK, this->host->ProgressNextTask());
    this->host->HideProgress();
    this->host->progressWindow = nullptr;
}

// A map MindManager wrote opens with what its Document.xml holds; one that is no map is refused
// with MindManager's reason, which names the file, and nothing is opened.
TYPED_TEST_P(MmFiles, AMapInMindManagersOwnFormOpensWholeAndABrokenOneSaysWhy)
{
    const std::string path = this->PathOf("rich.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    LONG opened = 0;
    this->Roots()->get_Count(&opened);
    ASSERT_EQ(1, opened);
    ExpectRichMapTasks(this->Root(0), TypeParam::attachments);
    this->Clear();

    writeText(this->PathOf("broken.mmap"), "no zip");
    EXPECT_TRUE(FAILED(this->adapter->FileOpen(0, CComBSTR(this->PathOf("broken.mmap")), nullptr)));
    const std::string reason = this->TakeErrorText();
    EXPECT_NE(std::string::npos, reason.find("broken.mmap")) << reason;
    EXPECT_NE(std::string::npos, reason.find("is not a map: it is no zip archive")) << "not a bare error code";
    LONG roots = 0;
    this->Roots()->get_Count(&roots);
    EXPECT_EQ(0, roots);
}

// The same map as MindManager writes it at several schema versions reaches the program alike.
TYPED_TEST_P(MmFiles, MapsOfSeveralSchemaVersionsOpenWithTheSameTasks)
{
    for (const int schema : mm::testing::kSchemaVersions) {
        SCOPED_TRACE("schema version " + std::to_string(schema));
        const std::string path = this->PathOf("v" + std::to_string(schema) + ".mmap");
        ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::versionArchive(schema)));
        ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
        LONG roots = 0;
        this->Roots()->get_Count(&roots);
        ASSERT_EQ(1, roots);
        ExpectVersionMapTasks(this->Root(0));
        this->Clear();
    }
}

// A handwritten caption opens as such whatever prefixes the map binds MindManager's namespaces to,
// or whether it makes one of them the default, and a save keeps it.
TYPED_TEST_P(MmFiles, AHandwrittenCaptionOpensUnderAnyPrefixesAndIsSaved)
{
    for (const topicxml::NamespaceForm& form : topicxml::kNamespaceForms) {
        SCOPED_TRACE(form.what);
        const std::string document = topicxml::mapInForm(
            form, com::utf8ToUtf16(mm::testing::oid(1)),
            u"<ap:SubTopics><ap:Topic OId=\"" + com::utf8ToUtf16(mm::testing::oid(2)) +
                u"\"><ap:Text PlainText=\"\"/><ap:InkGroup><ap:InkData><cor:Base64>INKDATA</cor:Base64></ap:InkData>"
                u"</ap:InkGroup></ap:Topic></ap:SubTopics>");
        const std::string path = this->PathOf("ink.mmap");
        std::filesystem::remove(path);
        ASSERT_TRUE(mm::testing::writeZip(path, {{"Document.xml", document}}));
        ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
        const CComPtr<ITask> ink = Child(this->Root(0), 0);
        ASSERT_TRUE(ink);
        EXPECT_EQ("INKDATA", CaptionInkOf(ink));

        const std::string saved = this->PathOf("ink-saved.mmap");
        std::filesystem::remove(saved);
        ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(saved))) << this->TakeErrorText();
        mm::MapDocument map;
        this->Read(saved, map);
        ASSERT_EQ(1u, map.central().children().size());
        const std::string extra = mm::unmodelledElements(*map.central().children()[0]);
        EXPECT_NE(std::string::npos, extra.find("INKDATA")) << extra;
        this->adapter->FileClose();
        this->Clear();
    }
}

// A MindManager whose process went away is let go: the next task event reports it, the link ends,
// and the next file command starts a new one.
TYPED_TEST_P(MmFiles, AMindManagerThatWentAwayIsDroppedAndStartedAgain)
{
    auto app = this->StartMindManager();
    CComPtr<IMmDocuments> documents;
    ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
    CComPtr<IDispatch> map;
    ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &map));
    CComPtr<IHostAppSupport> link;
    ASSERT_EQ(S_OK, this->adapter.QueryInterface(&link));
    ASSERT_EQ(S_OK, link->ConnectToHostApp(app, CComBSTR(TypeParam::hostId), VARIANT_FALSE));
    LONG roots = 0;
    this->Roots()->get_Count(&roots);
    ASSERT_EQ(1, roots);

    for (pid_t pid : childProcesses()) // the test's own server, as if it crashed
        kill(pid, SIGKILL);
    ASSERT_TRUE(ServersEnded());
    this->Root(0)->put_Name(CComBSTR(u"Edited"));
    this->Root(0)->put_ModifyMask(BNUpdateCaption);
    const LONG rootId = IdOf(this->Root(0));
    const HRESULT gone = this->adapter->TaskUpdate(rootId);
    EXPECT_TRUE(gone == RPC_E_DISCONNECTED || gone == RPC_E_SERVER_UNAVAILABLE) << std::hex << gone;
    EXPECT_EQ(S_OK, this->adapter->TaskUpdate(rootId)) << "no link any more: nothing to tell";
    app = nullptr;
    documents = nullptr;
    map = nullptr;

    EXPECT_EQ(S_OK, this->adapter->FileExport(VARIANT_FALSE)) << this->TakeErrorText();
    VARIANT_BOOL opened = VARIANT_FALSE;
    this->adapter->get_DocIsOpened(&opened);
    EXPECT_EQ(VARIANT_TRUE, opened);
    this->adapter->FileClose();
}

// Save As of a send-to document writes the tree into a new map, saves and closes it, reports a save
// that failed, and keeps the map that the topics came from as the current one.
TYPED_TEST_P(MmFiles, SendToSaveAsReportsAFailedSaveAndKeepsTheSourceMap)
{
    using Document = typename TypeParam::Document;
    using Topic = typename TypeParam::Topic;
    auto app = this->StartMindManager();
    CComPtr<IMmDocuments> documents;
    ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
    CComPtr<IDispatch> added;
    ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
    const CComPtr<Document> source = mmobj::As<Document>(added);
    const CComPtr<Topic> picked = AddSub(Central(source), u"Picked");
    const std::string sourcePath = this->PathOf("source.mmap");
    ASSERT_EQ(S_OK, source->SaveAs(CComBSTR(sourcePath), 0));
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, source->get_Selection(&selection));
    selection->RemoveAll();
    selection->Add(picked);

    CComPtr<IHostAppSupport> link;
    ASSERT_EQ(S_OK, this->adapter.QueryInterface(&link));
    ASSERT_EQ(S_OK, link->ConnectToHostApp(app, CComBSTR(TypeParam::hostId), VARIANT_TRUE));
    LONG roots = 0;
    this->Roots()->get_Count(&roots);
    ASSERT_EQ(1, roots);

    const std::string locked = this->PathOf("locked");
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0500);
    const HRESULT hr = this->adapter->FileSaveAs(CComBSTR(locked + "/sent.mmap"));
    chmod(locked.c_str(), 0700);
    if (geteuid() != 0) {
        EXPECT_TRUE(FAILED(hr)) << "a save that could not be written is no success";
    }
    CComBSTR current;
    ASSERT_EQ(S_OK, this->adapter->get_FileName(&current));
    EXPECT_EQ(std::filesystem::canonical(sourcePath).string(), std::filesystem::canonical(current.toUtf8()).string());
    LONG maps = 0;
    documents->get_Count(&maps);
    EXPECT_EQ(1, maps) << "the map written for the save is closed";

    const std::string sent = this->PathOf("sent.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(sent))) << this->TakeErrorText();
    mm::MapDocument saved;
    this->Read(sent, saved);
    EXPECT_EQ(u"Picked", saved.central().text);
    link->DisconnectFromHostApp();
}

// MindManager ended in the middle of the import a connection starts: the connection fails and says
// why, and the part of the map that arrived is not passed off as the map.
TYPED_TEST_P(MmFiles, AMindManagerKilledAmidTheImportFailsIt)
{
    using Topic = typename TypeParam::Topic;
    auto app = this->StartMindManager();
    const std::vector<pid_t> servers = childProcesses();
    ASSERT_EQ(1u, servers.size());
    CComPtr<IMmDocuments> documents;
    ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
    CComPtr<IDispatch> added;
    ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
    const CComPtr<Topic> central = Central(mmobj::As<typename TypeParam::Document>(added));
    for (int i = 0; i < 40; ++i) {
        const CComPtr<Topic> topic = AddSub(central, u"Topic");
        for (int j = 0; j < 5; ++j)
            AddSub(topic, u"Below");
    }
    int steps = 0;
    this->host->onProgressStep = [&] {
        if (++steps != 20) return;
        kill(servers[0], SIGKILL);
        waitForExit(servers[0]);
    };
    CComPtr<IHostAppSupport> link;
    ASSERT_EQ(S_OK, this->adapter.QueryInterface(&link));
    const HRESULT hr = link->ConnectToHostApp(app, CComBSTR(TypeParam::hostId), VARIANT_FALSE);
    this->host->onProgressStep = nullptr;
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_NE(std::string::npos, this->TakeErrorText().find("stopped answering"));
    LONG roots = 0;
    this->Roots()->get_Count(&roots);
    EXPECT_EQ(0, roots) << "no part of the map stands for the map";
    app = nullptr;
}

// Notes with links, lists and a table through bndoc's conversions, which go through the adapter as
// the program's Open and Save As do: made in the program, .bnp -> .mmap -> .bnp; from MindManager,
// .mmap -> .bnp -> .mmap. The map holds them in MindManager's elements, and each note reads back as it
// was.
TYPED_TEST_P(MmFiles, NotesKeepLinksListsAndTablesThroughConversionsBothWays)
{
    using namespace mm::testing;
    const std::u16string made = programNoteRtf();
    this->BuildWithNotes("made.bnp", {{"Notes", made}});
    this->ConvertNamed("made.bnp", "made.mmap");
    this->ConvertNamed("made.mmap", "back.bnp");
    const std::string html = topicNotesHtmlOf(archiveEntry(this->PathOf("made.mmap"), "Document.xml").value_or(""), "Notes");
    for (const auto& [part, count] : std::vector<std::pair<std::string, size_t>>{
             {"<ul>", 2}, {"<li>", 6}, {"<ol>", 1}, {"<table ", 1}, {"<tr>", 2}, {"<td", 5}, {"<a href=", 1}})
        EXPECT_EQ(count, countOf(html, part)) << part << "\n" << html;
    EXPECT_EQ(this->Described(made), this->Described(this->NoteOf(this->PathOf("back.bnp"), "Notes")));

    ASSERT_TRUE(writeZip(this->PathOf("theirs.mmap"), noteFormatsArchive()));
    this->ConvertNamed("theirs.mmap", "theirs.bnp");
    this->ConvertNamed("theirs.bnp", "again.mmap");
    const std::string again = archiveEntry(this->PathOf("again.mmap"), "Document.xml").value_or("");
    const std::string link = topicNotesHtmlOf(again, "Link"), lists = topicNotesHtmlOf(again, "Lists");
    EXPECT_NE(std::string::npos, link.find("<a href=\"" + kNoteLink + "\" name=\"anchor\">")) << link;
    for (const auto& [part, count] : std::vector<std::pair<std::string, size_t>>{
             {"<ul>", 2}, {"<li>", 6}, {"<ol>", 1}, {"<table ", 1}, {"<tr>", 2}, {"<td", 5}, {"<td colspan=\"2\"", 1}})
        EXPECT_EQ(count, countOf(lists, part)) << part << "\n" << lists;
    mm::MapDocument read;
    this->Read(this->PathOf("again.mmap"), read);
    const auto& topics = read.central().children();
    const auto found = std::find_if(topics.begin(), topics.end(), [](const auto& t) { return t->text == u"Lists"; });
    ASSERT_NE(found, topics.end());
    EXPECT_EQ(this->Described(this->NoteOf(this->PathOf("theirs.bnp"), "Lists")), this->Described(mm::notesRtfOf(**found)));
}

// Notes of each form that once came back otherwise keep what they show through the files: the
// program's (RTF) in a map and back in the program's document, MindManager's (XHTML) in the program's
// document and back in a map. Lists nested in items come back as levels of one list, which Decrease
// indent moves an item between, numbered.
TYPED_TEST_P(MmFiles, NotesOfEachFormKeepWhatTheyShowThroughConversions)
{
    using namespace mm::testing;
    qtApp(); // for the editor that moves a list item
    QTextDocument nested;
    QTextCursor cursor(&nested);
    cursor.insertText(QStringLiteral("one"));
    QTextList* outer = cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertBlock();
    QTextListFormat below;
    below.setStyle(QTextListFormat::ListDecimal);
    below.setIndent(2);
    cursor.createList(below);
    cursor.insertText(QStringLiteral("two"));
    cursor.insertBlock();
    outer->add(cursor.block());
    cursor.insertText(QStringLiteral("three"));
    const QByteArray metafile = *mm::metafilePictGroup(QByteArray::fromStdString(wmfFile(true)), QSize(40, 40));
    struct Made {
        QString topic;
        std::u16string rtf;
        std::string xhtml; // what the map's notes hold
    };
    const Made made[] = {
        {"Lists", rtfOf(nested), "<ol><li>one<ol><li>two</li></ol></li><li>three</li></ol>"},
        {"Empty item",
         u"{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
         u"\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 first\\par\\pard\\ls1\\par\\pard\\ls1 "
         u"second\\par}",
         "<li>first</li><li></li><li>second</li>"},
        {"Spaces", u"{\\rtf1\\ansi\\uc1 \\u12288?\\u12288?lead\\u8201?thin a\\u12288? b\\par}",
         "<p>\u3000\u3000lead\u2009thin a\u3000 b</p>"},
        {"Font", u"{\\rtf1{\\fonttbl{\\f0 O'Neil Sans;}}\\f0 x\\par}", "font-family:'O\\'Neil Sans';"},
        {"Metafile", u"{\\rtf1\\ansi " + QString::fromLatin1(metafile).toStdU16String() + u"\\par}", "width=\"40\" height=\"40\"/>"},
    };
    std::vector<std::pair<QString, std::u16string>> notes;
    for (const Made& m : made)
        notes.emplace_back(m.topic, m.rtf);
    this->BuildWithNotes("made.bnp", notes);
    this->ConvertNamed("made.bnp", "made.mmap");
    this->ConvertNamed("made.mmap", "back.bnp");
    const std::string map = archiveEntry(this->PathOf("made.mmap"), "Document.xml").value_or("");
    for (const Made& m : made) {
        const std::string html = topicNotesHtmlOf(map, m.topic.toStdString());
        EXPECT_NE(std::string::npos, html.find(m.xhtml)) << m.topic.toStdString() << "\n" << html;
        EXPECT_EQ(this->Described(m.rtf), this->Described(this->NoteOf(this->PathOf("back.bnp"), m.topic)))
            << m.topic.toStdString();
    }
    // Decrease indent in the program on the item a level down.
    const auto decreased = [](const std::u16string& rtf, const char* item) {
        richtext::RichTextControl editor;
        editor.setRichText(QString::fromStdU16String(rtf));
        editor.setTextCursor(editor.document()->find(QString::fromLatin1(item), 0, QTextDocument::FindWholeWords));
        editor.runCommand(richtext::EditorCommand::DecreaseIndent);
        return listMarkersOf(*editor.document());
    };
    EXPECT_EQ(QStringList({"1.", "2.", "3."}), decreased(this->NoteOf(this->PathOf("back.bnp"), "Lists"), "two"));

    struct Theirs {
        std::string topic, html;
        std::string plainer; // what reads the same
        std::string again;   // what the map's notes hold after the program's document
    };
    const Theirs theirs[] = {
        {"Outline",
         "<ol><li>one<ol style=\"-qt-list-number-prefix:'1.';\"><li>one-a</li><li>one-b</li></ol></li><li>two</li></ol>", "",
         "<ol><li>one<ol style=\"-qt-list-number-prefix:'1.';\"><li>one-a</li><li>one-b</li></ol></li><li>two</li></ol>"},
        {"Empty item", "<ol><li>first</li><li></li><li>second</li></ol>", "<ol><li>first</li><li><br/></li><li>second</li></ol>",
         "<ol><li>first</li><li></li><li>second</li></ol>"},
        {"Blank", "<p><br/></p>", "", "<p><br/></p>"},
        {"Spaces", "<p>\u3000\u3000lead\u2009thin</p>", "", "<p>\u3000\u3000lead\u2009thin</p>"},
        {"Justified", "<p style=\"text-align:justify\">j</p>", "<p align=\"justify\">j</p>", "<p align=\"justify\">j</p>"},
        {"CDATA", "<p><![CDATA[<b>not bold</b> & <i>raw</i>]]> tail</p>",
         "<p>&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;i&gt;raw&lt;/i&gt; tail</p>",
         "<p>&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;i&gt;raw&lt;/i&gt; tail</p>"},
        {"Font", "<p><span style=\"font-family:'O\\'Neil Sans'\">x</span></p>", "", "font-family:'O\\'Neil Sans';"},
        {"Indent", "<p style=\"margin-left:10mm\">x</p>", "<p style=\"margin-left:37.8px\">x</p>", "<p style=\"margin-left:"},
        {"Lines", "<p>a</p>\r\n<p>b</p>\r\n", "<p>a</p><p>b</p>", "<p>a</p><p>b</p>"},
    };
    std::vector<NotesTopic> topics;
    for (const Theirs& t : theirs)
        topics.push_back({t.topic, t.html, t.topic});
    ASSERT_TRUE(writeZip(this->PathOf("theirs.mmap"), notesArchive(topics)));
    this->ConvertNamed("theirs.mmap", "theirs.bnp");
    this->ConvertNamed("theirs.bnp", "again.mmap");
    const std::string again = archiveEntry(this->PathOf("again.mmap"), "Document.xml").value_or("");
    for (const Theirs& t : theirs) {
        const std::u16string rtf = this->NoteOf(this->PathOf("theirs.bnp"), QString::fromStdString(t.topic));
        EXPECT_FALSE(rtf.empty()) << t.topic;
        if (!t.plainer.empty()) {
            mm::MapTopic plainer;
            plainer.notesXhtml = "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + t.plainer + "</html>";
            plainer.notesAsRead = true;
            EXPECT_EQ(this->Described(mm::notesRtfOf(plainer)), this->Described(rtf)) << t.topic;
        }
        const std::string html = topicNotesHtmlOf(again, t.topic);
        EXPECT_NE(std::string::npos, html.find(t.again)) << t.topic << "\n" << html;
    }
    QTextDocument spaces;
    readNote(this->NoteOf(this->PathOf("theirs.bnp"), "Spaces"), spaces);
    EXPECT_EQ(QString::fromUtf8("\u3000\u3000lead\u2009thin"), spaces.toPlainText());
    EXPECT_EQ(QStringList({"1.", "2.", "2.1.", "3."}), decreased(this->NoteOf(this->PathOf("theirs.bnp"), "Outline"), "one-a"));
}

REGISTER_TYPED_TEST_SUITE_P(MmFiles, SaveAsWritesAMapThatOpensBackAsOneRootTopic,
                            ALockIsKeptInTheMapWithItsPasswordHashed, BndocDumpsAMapAsTheAdapterOpensIt,
                            ExportLeavesTheMapInMindManager, AnExportCancelledInTheProgressWindowStopsAndKeepsAWholeMap,
                            ExportOfTheSelectionOnly, AMapInMindManagersOwnFormOpensWholeAndABrokenOneSaysWhy,
                            MapsOfSeveralSchemaVersionsOpenWithTheSameTasks,
                            AHandwrittenCaptionOpensUnderAnyPrefixesAndIsSaved,
                            AMindManagerThatWentAwayIsDroppedAndStartedAgain,
                            SendToSaveAsReportsAFailedSaveAndKeepsTheSourceMap, AMindManagerKilledAmidTheImportFailsIt,
                            NotesKeepLinksListsAndTablesThroughConversionsBothWays,
                            NotesOfEachFormKeepWhatTheyShowThroughConversions);

} // namespace bn::test
