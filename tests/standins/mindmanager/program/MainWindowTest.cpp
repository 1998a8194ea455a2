// The editor's window off screen: a tab per map, tree edits that fire the events a client's change
// would, the properties panel, the add-ins' menus and buttons, and closing with modified maps.
#include "../NotePictureFixtures.h"
#include "../RecordingSink.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoints.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/MmCommandTable.h"
#include "platform/ui/Prompts.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MapXml.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/program/BurstRepaint.h"
#include "standins/mindmanager/program/MapSummaryDialog.h"
#include "standins/mindmanager/program/MapTreeView.h"
#include "standins/mindmanager/program/MmMainWindow.h"
#include "standins/mindmanager/program/MmProgram.h"
#include "standins/mindmanager/program/TopicPropertiesPanel.h"
#include "support/FakePlugins.h"
#include "support/QtApp.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFontComboBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTextEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <fstream>
#include <gtest/gtest.h>

using namespace bn::standins::mm;
using bn::com::CComPtr;

namespace {

// Message boxes answered by a script for as long as the object lives.
class ScriptedBoxes {
public:
    ScriptedBoxes() { old_ = bn::ui::installMessageBoxes(&messages); }
    ~ScriptedBoxes() { bn::ui::installMessageBoxes(old_); }
    bn::test::ScriptedMessages messages;

private:
    bn::ui::MessageBoxes* old_;
};

// Answers file dialogs with the path given, as a user would pick it.
class ScriptedFiles final : public bn::ui::FileDialogs {
public:
    ScriptedFiles() { old_ = bn::ui::installFileDialogs(this); }
    ~ScriptedFiles() { bn::ui::installFileDialogs(old_); }
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override { return answer(request); }
    bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest& request) override { return answer(request); }
    QString path;

private:
    bool answer(bn::ui::FileDialogRequest& request)
    {
        request.fileName = path;
        return !path.isEmpty();
    }
    bn::ui::FileDialogs* old_;
};

class MainWindow : public ::testing::Test, public bn::test::QtAppFirst {
protected:
    void SetUp() override
    {
        program.start();
        window = program.window();
        ASSERT_TRUE(window);
        ASSERT_EQ(bn::com::createObject(&sink), S_OK);
        CComPtr<IMm6Application> app;
        ASSERT_EQ(program.application(IID_IMm6Application, reinterpret_cast<void**>(&app)), S_OK);
        CComPtr<IMmEventManager> manager;
        ASSERT_EQ(app->get_EventManager(&manager), S_OK);
        ASSERT_EQ(manager->CreateEventSource(0x1E007 | 0x1F8, -1, -1, 0, &source), S_OK);
        CComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(IID_DMm6Events, &point), S_OK);
        ASSERT_EQ(point->Advise(static_cast<DMm6Events*>(sink.p), &cookie), S_OK);
    }
    void TearDown() override
    {
        if (point) point->Unadvise(cookie);
    }
    // The (flag, phase) pairs heard since the last call.
    std::vector<std::string> heard()
    {
        std::vector<std::string> out;
        for (const auto& e : sink->events) out.push_back(e.substr(0, e.find('/', e.find('/') + 1)));
        sink->events.clear();
        return out;
    }
    MapTopic& topicAt(size_t index) { return *tree()->map()->doc.central().children().at(index); }
    MapTreeView* tree() { return window->currentTree(); }

    MmProgram program{6, false};
    MmMainWindow* window = nullptr;
    CComPtr<bn::standins::mm::testing::CRecordingSink> sink;
    CComPtr<IMmEventSource> source;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
};

using Events = std::vector<std::string>;

TEST_F(MainWindow, EachMapHasItsTabAndTheActiveMapsTabIsShown)
{
    EXPECT_EQ(window->tabs()->count(), 0);
    auto first = program.model().addMap(true);
    auto second = program.model().addMap(true);
    ASSERT_EQ(window->tabs()->count(), 2);
    EXPECT_EQ(tree()->map(), second);
    EXPECT_EQ(window->tabs()->tabText(1), QStringLiteral("Map2"));
    heard();
    window->tabs()->setCurrentIndex(0); // the user picks the other tab: it becomes the active map
    EXPECT_EQ(program.model().activeMap(), first);
    Events flags;
    for (const std::string& e : heard()) flags.push_back(e.substr(0, e.find('/')));
    EXPECT_EQ(flags, (Events{"256", "128"}));
    program.model().closeMap(*first);
    EXPECT_EQ(window->tabs()->count(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Map2 - MindManager 6 stand-in"));
}

TEST_F(MainWindow, TreeEditsFireTheEventsOfTheSameChangeByAClient)
{
    program.model().addMap(true);
    heard();
    window->insertTopic(true); // below the central topic
    EXPECT_EQ(heard(), (Events{"1/1", "1/2"}));
    ASSERT_EQ(tree()->map()->doc.central().children().size(), 1u);
    const std::u16string guid = topicAt(0).guid;

    tree()->itemOf(guid)->setText(0, QStringLiteral("Renamed")); // what the item editor does
    EXPECT_EQ(topicAt(0).text, u"Renamed");
    EXPECT_EQ(heard(), (Events{"4/1", "4/2"}));

    // Copy and paste below the central topic, then cut the copy: parents first, subtopics silently.
    window->insertTopic(true); // a subtopic of "Renamed"
    heard();
    tree()->setCurrentGuid(guid);
    window->copyTopics();
    tree()->setCurrentGuid(tree()->map()->doc.central().guid);
    window->pasteTopics();
    EXPECT_EQ(heard(), (Events{"1/1", "1/2", "1/1", "1/2"}));
    ASSERT_EQ(tree()->map()->doc.central().children().size(), 2u);
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 2);
    tree()->setCurrentGuid(topicAt(1).guid);
    window->cutTopics();
    EXPECT_EQ(heard(), (Events{"2/1", "2/2"}));

    // Delete; the central topic stays whatever is asked.
    tree()->setCurrentGuid(guid);
    window->deleteTopics();
    EXPECT_EQ(heard(), (Events{"2/1", "2/2"}));
    tree()->setCurrentGuid(tree()->map()->doc.central().guid);
    window->deleteTopics();
    EXPECT_EQ(heard(), Events{});
    EXPECT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 0);
}

TEST_F(MainWindow, ThePanelShowsTheCurrentTopicAndSetsItsProperties)
{
    program.model().addMap(true);
    window->insertTopic(true);
    const std::u16string guid = topicAt(0).guid;
    tree()->setCurrentGuid(guid);
    EXPECT_EQ(window->properties()->guid(), guid);
    heard();
    auto* categories = window->properties()->findChild<QLineEdit*>(QStringLiteral("Categories"));
    ASSERT_TRUE(categories);
    categories->setText(QStringLiteral("Home, Garden"));
    emit categories->editingFinished();
    EXPECT_EQ(topicAt(0).task.categories, u"Home, Garden");
    EXPECT_EQ(heard(), (Events{"4/1", "4/2"}));
    emit categories->editingFinished(); // nothing changed: no event
    EXPECT_EQ(heard(), Events{});

    // A change made by a client shows in the panel and the tree.
    program.model().renameTopic(*tree()->map(), guid, u"From a client");
    EXPECT_EQ(window->properties()->findChild<QLineEdit*>(QStringLiteral("TopicText"))->text(),
              QStringLiteral("From a client"));
    EXPECT_EQ(tree()->itemOf(guid)->text(0), QStringLiteral("From a client"));
}

// A duration shows in its unit: 96 hours in days are 12 days; an entry in days is kept as hours;
// hours that make no whole number of the unit show as hours.
TEST_F(MainWindow, ThePanelShowsADurationInItsUnit)
{
    program.model().addMap(true);
    window->insertTopic(true);
    tree()->setCurrentGuid(topicAt(0).guid);
    auto* duration = window->properties()->findChild<QSpinBox*>(QStringLiteral("Duration"));
    ASSERT_TRUE(duration);
    auto* unit = window->properties()->findChild<QComboBox*>(QStringLiteral("DurationUnit"));
    ASSERT_TRUE(unit);
    const auto shown = [&] {
        window->properties()->refresh();
        return duration->text() + " " + unit->currentText();
    };
    struct Case {
        LONG hours, unit;
        const char* shown;
    } cases[] = {{96, 2, "12 Days"}, {80, 3, "2 Weeks"}, {5, 1, "5 Hours"}, {12, 2, "12 Hours"}};
    for (const Case& c : cases) {
        topicAt(0).task.durationHours = c.hours;
        topicAt(0).task.durationUnit = c.unit;
        EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
    }
    topicAt(0).task.durationUnit = 2;
    topicAt(0).task.durationHours = 8;
    shown();
    duration->setValue(3);
    emit duration->editingFinished();
    EXPECT_EQ(topicAt(0).task.durationHours, 24) << "3 days";

    // "12" typed as hours, then Days chosen: 12 days.
    topicAt(0).task.durationUnit = 1;
    topicAt(0).task.durationHours = 12;
    shown();
    unit->setCurrentIndex(1);
    emit unit->activated(1);
    EXPECT_EQ(topicAt(0).task.durationHours, 96);
    EXPECT_EQ(shown(), QStringLiteral("12 Days"));
}

// A caption longer than a row shows: the row and the panel show its start (a character is not cut in
// half), neither edits it, which would put that start in place of the whole, and the topic keeps it.
TEST_F(MainWindow, ACaptionTooLongToShowIsShownCutAndKeptWhole)
{
    program.model().addMap(true);
    window->insertTopic(true);
    const std::u16string guid = topicAt(0).guid;
    const std::u16string caption = std::u16string(999, u'a') + u"\U0001F600" + std::u16string(4000, u'b');
    program.model().renameTopic(*tree()->map(), guid, caption);
    tree()->setCurrentGuid(guid);
    QTreeWidgetItem* item = tree()->itemOf(guid);
    auto* field = window->properties()->findChild<QLineEdit*>(QStringLiteral("TopicText"));
    ASSERT_TRUE(item && field);
    EXPECT_EQ(item->text(0), QString(999, u'a') + QChar(0x2026));
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(field->text(), item->text(0));
    EXPECT_TRUE(field->isReadOnly());
    emit field->editingFinished();
    EXPECT_EQ(topicAt(0).text, caption);

    program.model().renameTopic(*tree()->map(), guid, u"Short again");
    EXPECT_TRUE(tree()->itemOf(guid)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_EQ(field->text(), QStringLiteral("Short again"));
}

// Notes of more characters than the panel shows (laid out whole they take gigabytes) show their
// first part and cannot be edited there; the topic keeps them whole.
TEST_F(MainWindow, NotesTooLongToShowAreShownCutAndKeptWhole)
{
    program.model().addMap(true);
    window->insertTopic(true);
    const std::u16string guid = topicAt(0).guid;
    std::u16string text;
    while (text.size() < 150000)
        text += u"words ";
    const auto setNotes = [&](const std::u16string& notes) {
        tree()->map()->modify(guid, [&](MapTopic& t) {
            setNotesRtf(t, u"{\\rtf1\\ansi " + notes + u"}");
            return S_OK;
        });
    };
    setNotes(text);
    tree()->setCurrentGuid(guid);
    auto* editor = window->properties()->findChild<QTextEdit*>(QStringLiteral("Notes"));
    ASSERT_TRUE(editor);
    const QString shown = editor->toPlainText();
    EXPECT_EQ(shown.size(), 100000 + 1) << "its first 100,000 characters and an ellipsis";
    EXPECT_TRUE(shown.startsWith(QStringLiteral("words words")));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_NE(editor->toolTip().indexOf(QStringLiteral("too long")), -1) << editor->toolTip().toStdString();
    window->properties()->commitNotes();
    EXPECT_EQ(topicAt(0).notesRtf, u"{\\rtf1\\ansi " + text + u"}") << "kept whole";

    setNotes(u"short");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("short"));
    EXPECT_FALSE(editor->isReadOnly());
}

// Turning the wheel over the panel scrolls it: a font or date box the pointer passes over is left as
// it was (it changed the topic's font and marked the map modified); a box the user is in takes it.
TEST_F(MainWindow, TheWheelOverThePanelScrollsItAndChangesNoBoxItPasses)
{
    program.model().addMap(true);
    window->insertTopic(true);
    tree()->setCurrentGuid(topicAt(0).guid);
    TopicPropertiesPanel* panel = window->properties();
    window->resize(800, 300);
    window->show();
    QApplication::setActiveWindow(window);
    tree()->map()->modified = false;
    const MapFont font = topicAt(0).font;
    const auto turn = [](QWidget* box) {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent wheel(at, box->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
    };
    auto* fontName = panel->findChild<QFontComboBox*>();
    auto* start = panel->findChild<QDateEdit*>(QStringLiteral("StartDate"));
    ASSERT_TRUE(fontName && start);
    const int scrolled = panel->verticalScrollBar()->value();
    turn(fontName);
    turn(start);
    EXPECT_EQ(topicAt(0).font, font);
    EXPECT_EQ(topicAt(0).task.start, 0);
    EXPECT_FALSE(tree()->map()->modified);
    EXPECT_GT(panel->verticalScrollBar()->value(), scrolled);

    fontName->setFocus();
    ASSERT_TRUE(fontName->hasFocus());
    turn(fontName);
    EXPECT_NE(topicAt(0).font.name, font.name) << "the box the user is in";
}

TEST_F(MainWindow, ClosingAsksToSaveModifiedMapsAndCancelKeepsTheWindow)
{
    program.model().addMap(true);
    window->insertTopic(true);
    ScriptedBoxes boxes;
    boxes.messages.answer = bn::ui::MessageAnswer::Cancel;
    EXPECT_FALSE(window->close());
    ASSERT_EQ(boxes.messages.shown.size(), 1u);
    EXPECT_EQ(boxes.messages.shown[0], "Map1 * - MindManager 6 stand-in: Save the changes to Map1?");
    EXPECT_FALSE(program.finished());

    boxes.messages.answer = bn::ui::MessageAnswer::No;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(program.finished());
    // Clients are cut off from the program that ended.
    CComPtr<IMm6Application> app;
    EXPECT_NE(program.application(IID_IMm6Application, reinterpret_cast<void**>(&app)), S_OK);
}

TEST_F(MainWindow, AMapMadeInTheWindowIsSavedAsMmapAndReopensUnchanged)
{
    auto map = program.model().addMap(true);
    window->insertTopic(true);
    window->insertTopic(false); // a second topic beside the first
    ASSERT_EQ(map->doc.central().children().size(), 2u);
    const std::u16string a = topicAt(0).guid, b = topicAt(1).guid;
    tree()->setCurrentGuid(a);
    TopicPropertiesPanel* panel = window->properties();
    ASSERT_EQ(panel->guid(), a);

    auto* notes = panel->findChild<QTextEdit*>(QStringLiteral("Notes"));
    notes->setPlainText(QStringLiteral("Ask for the keys"));
    panel->commitNotes();
    auto* categories = panel->findChild<QLineEdit*>(QStringLiteral("Categories"));
    categories->setText(QStringLiteral("Errands"));
    emit categories->editingFinished();
    auto* priority = panel->findChild<QSpinBox*>(QStringLiteral("Priority"));
    priority->setValue(3);
    emit priority->editingFinished();
    panel->findChild<QDateEdit*>(QStringLiteral("DueDate"))->setDate(QDate(2026, 12, 24));
    auto* link = panel->findChild<QLineEdit*>(QStringLiteral("LinkAddress"));
    link->setText(QStringLiteral("https://example.org/keys"));
    emit link->editingFinished();

    const std::string folder = bn::test::makeTempDir("mmwindow");
    const std::string attached = folder + "/keys.txt";
    std::ofstream(attached, std::ios::binary) << std::string("key\0ring\xff", 9);
    ScriptedFiles files;
    files.path = QString::fromStdString(attached);
    panel->findChild<QPushButton*>(QStringLiteral("AttachmentAdd"))->click();
    ASSERT_EQ(topicAt(0).attachments.size(), 1u);
    ASSERT_EQ(program.model().addRelationship(*map, a, b, u"before"), S_OK);

    const MapTopic& saved = topicAt(0);
    EXPECT_NE(saved.notesRtf.utf16().find(u"Ask for the keys"), std::u16string::npos);
    EXPECT_EQ(saved.task.categories, u"Errands");
    EXPECT_EQ(saved.task.priority, 3);
    EXPECT_NE(saved.task.due, 0);
    EXPECT_EQ(saved.hyperlink.address, u"https://example.org/keys");
    EXPECT_EQ(saved.attachments[0].bytes.size(), 9u);

    files.path = QString::fromStdString(folder + "/errands"); // the extension is added
    ASSERT_TRUE(window->saveMap(*map, true));
    EXPECT_EQ(map->path, folder + "/errands.mmap");
    EXPECT_FALSE(map->modified);
    const auto entryOf = [](const MapAttachment& attachment) { return attachment.entry; };
    const std::string xml = documentXml(map->doc, entryOf);

    window->openFiles({QString::fromStdString(map->path)}); // a second copy of the same file
    auto reopened = program.model().activeMap();
    ASSERT_NE(reopened, map);
    EXPECT_EQ(window->tabs()->count(), 2);
    EXPECT_EQ(documentXml(reopened->doc, entryOf), xml) << "as it was saved";
    ASSERT_EQ(reopened->doc.relationships.size(), 1u);
    EXPECT_EQ(reopened->doc.find(a)->attachments[0].bytes, saved.attachments[0].bytes);

    // A file that is no map is refused with its name and the reason.
    ScriptedBoxes boxes;
    window->openFiles({QString::fromStdString(attached)});
    ASSERT_EQ(boxes.messages.shown.size(), 1u);
    EXPECT_NE(boxes.messages.shown[0].find("keys.txt"), std::string::npos) << boxes.messages.shown[0];
    EXPECT_EQ(window->tabs()->count(), 2);
}

// Notes that show a picture show it in the panel too, and text typed there keeps it.
TEST_F(MainWindow, NotesTypedInThePanelKeepTheirPictures)
{
    using namespace bn::standins::mm::testing;
    const std::string png = pictureFile("PNG", 12, 8, Qt::red);
    const std::string path = bn::test::makeTempDir("mmnotepictures") + "/album.mmap";
    ASSERT_TRUE(writeZip(path, notePicturesArchive({png})));
    window->openFiles({QString::fromStdString(path)});
    tree()->setCurrentGuid(guid(2));
    auto* notes = window->properties()->findChild<QTextEdit*>(QStringLiteral("Notes"));
    notes->moveCursor(QTextCursor::Start);
    notes->moveCursor(QTextCursor::EndOfBlock);
    notes->insertPlainText(QStringLiteral(" and more"));
    window->properties()->commitNotes();
    const MapTopic& shot = topicAt(0);
    EXPECT_TRUE(notesTextOf(shot).starts_with(u"See these: and more"));
    EXPECT_EQ(rtfPictures(notesRtfOf(shot)), std::vector<std::string>{png});
    ASSERT_EQ(shot.notePictures.size(), 1u);
    EXPECT_EQ(shot.notePictures[0].file.entry, notePictureEntry(0));
}

TEST_F(MainWindow, ASelectedTopicIsHighlightedBehindItsTextOnly)
{
    program.model().addMap(true);
    window->insertTopic(true);
    window->insertTopic(true); // a subtopic of the first: indented twice
    const std::u16string guid = topicAt(0).children().at(0)->guid;
    window->resize(900, 500);
    window->show();
    tree()->expandAll();
    tree()->setCurrentGuid(guid);
    const QRect row = tree()->visualItemRect(tree()->itemOf(guid));
    ASSERT_GT(row.left(), 20) << "indented";
    const QImage image = tree()->viewport()->grab().toImage();
    const int y = row.center().y();
    const QColor behindText = image.pixelColor(row.left() + 2, row.top() + 1);
    const QColor base = tree()->palette().color(QPalette::Base);
    EXPECT_NE(behindText, base) << "the text is highlighted";
    for (int x : {row.left() / 2, row.left() - 2, row.right() - 4})
        EXPECT_EQ(image.pixelColor(x, row.top() + 1), base) << "x " << x << " of a row from " << row.left() << " at " << y;
}

namespace {

// Counts the paints a widget gets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The tree's rows below `item` against the model's topics below `topic`: texts, GUIDs, order and
// expansion. Empty when they agree, else the first difference.
std::string Difference(const QTreeWidgetItem* item, const MapTopic& topic)
{
    const std::string where = " at " + QString::fromStdU16String(topic.text).toStdString();
    if (MapTreeView::guidOf(item) != topic.guid) return "another topic" + where;
    if (item->text(0).toStdU16String() != topic.text) return "the text " + item->text(0).toStdString() + where;
    if (item->childCount() != int(topic.children().size()))
        return std::to_string(item->childCount()) + " rows for " + std::to_string(topic.children().size()) +
               " subtopics" + where;
    if (!topic.children().empty() && item->isExpanded() == topic.collapsed) return "the expansion" + where;
    for (int i = 0; i < item->childCount(); ++i)
        if (std::string d = Difference(item->child(i), *topic.children()[size_t(i)]); !d.empty()) return d;
    return {};
}

} // namespace

// A client changes the map call by call, the window's event loop running between the calls: the
// window is painted once the burst is over (and now and then during a long one), not after every
// call, and its tree then shows the model as it is.
TEST_F(MainWindow, AfterABurstOfChangesTheTreeShowsTheModel)
{
    auto map = program.model().addMap(true);
    window->resize(900, 600);
    ASSERT_TRUE(window->isVisible());
    QCoreApplication::processEvents();
    PaintCounter counter(tree()->viewport());
    QElapsedTimer burst;
    burst.start();
    MmModel& model = program.model();
    std::vector<std::u16string> guids{map->doc.central().guid};
    for (int i = 0; i < 300; ++i) {
        std::u16string guid;
        // Ten subtopics a parent, as an export makes them.
        ASSERT_EQ(S_OK, model.insertTopic(*map, guids[size_t(i) / 10], -1, u"Topic " + QString::number(i).toStdU16String(),
                                          &guid));
        guids.push_back(guid);
        QCoreApplication::processEvents(); // the next call of the client
    }
    for (int i = 1; i < 300; i += 7) {
        ASSERT_EQ(S_OK, model.renameTopic(*map, guids[size_t(i)], u"Renamed " + QString::number(i).toStdU16String()));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(S_OK, model.moveTopic(*map, guids[250], guids[3], 0));
    ASSERT_EQ(S_OK, model.deleteTopic(*map, guids[12]));
    ASSERT_EQ(S_OK, model.changeTopic(*map, guids[2], [](MapTopic& t) {
        t.collapsed = true;
        return S_OK;
    }));
    QCoreApplication::processEvents();
    const qint64 burstMs = burst.elapsed();
    // Two paints are at least a period apart while the changes go on.
    EXPECT_LE(counter.paints, 1 + int(burstMs / BurstRepaint::kLeastPeriodMs))
        << "painted " << counter.paints << " times during a burst of " << burstMs << " ms";

    for (QElapsedTimer wait; wait.start(), window->repaintHeld() && wait.elapsed() < 5000;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window->repaintHeld());
    EXPECT_GE(counter.paints, 1) << "the burst was painted";
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Difference(tree()->topLevelItem(0), map->doc.central()), "");
}

TEST_F(MainWindow, TheSummaryDialogSetsWhatTheUserChangedAndClientsReadIt)
{
    auto map = program.model().addMap(true);
    map->setSummary(Author, u"Ann");
    map->modified = false;
    QAction* summary = nullptr;
    for (QAction* a : window->menu(QStringLiteral("FileMenu"))->actions())
        if (a->text() == QStringLiteral("Summar&y...")) summary = a;
    ASSERT_TRUE(summary);
    summary->trigger();
    auto* dialog = window->findChild<MapSummaryDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Summary of Map1"));
    EXPECT_EQ(static_cast<QLineEdit*>(dialog->editor(Author))->text(), QStringLiteral("Ann"));

    static_cast<QLineEdit*>(dialog->editor(Subject))->setText(QStringLiteral("Garden"));
    static_cast<QPlainTextEdit*>(dialog->editor(Description))->setPlainText(QStringLiteral("Two lines\nof plans"));
    map->setSummary(Author, u"Bob"); // a client, while the dialog is open
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->findChild<MapSummaryDialog*>()) << "gone once closed";

    CComPtr<IDispatch> document;
    ASSERT_EQ(program.model().documentObject(*map, &document), S_OK);
    CComPtr<IMm6Document> doc;
    ASSERT_EQ(document->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(&doc)), S_OK);
    CComPtr<IMmSummary> texts;
    ASSERT_EQ(doc->get_Summary(&texts), S_OK);
    bn::com::CComBSTR subject, author, description;
    texts->get_Subject(&subject);
    texts->get_Author(&author);
    texts->get_Description(&description);
    EXPECT_EQ(subject.view(), u"Garden");
    EXPECT_EQ(description.view(), u"Two lines\nof plans");
    EXPECT_EQ(author.view(), u"Bob") << "a text the user left alone keeps the client's change";
    EXPECT_TRUE(map->modified);
    EXPECT_EQ(window->tabs()->tabText(0), QStringLiteral("Map1 *"));

    // Cancel changes nothing; a map closed meanwhile is said to be, and nothing is set.
    window->editSummary();
    dialog = window->findChild<MapSummaryDialog*>();
    static_cast<QLineEdit*>(dialog->editor(Subject))->setText(QStringLiteral("Other"));
    dialog->reject();
    EXPECT_EQ(map->doc.summary[Subject], u"Garden");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->editSummary();
    dialog = window->findChild<MapSummaryDialog*>();
    static_cast<QLineEdit*>(dialog->editor(Subject))->setText(QStringLiteral("Late"));
    ScriptedBoxes boxes;
    program.model().closeMap(*map);
    EXPECT_FALSE(dialog->apply());
    dialog->accept();
    ASSERT_EQ(boxes.messages.shown.size(), 1u);
    EXPECT_NE(boxes.messages.shown[0].find("closed"), std::string::npos) << boxes.messages.shown[0];
    EXPECT_EQ(map->doc.summary[Subject], u"Garden");
}

class MainWindowAddIns : public ::testing::Test, public bn::test::QtAppFirst {
protected:
    void TearDown() override
    {
        // The add-ins listed here must not load in the programs of later tests.
        bn::reg::Key software;
        if (software.open(HKEY_LOCAL_MACHINE, u"SOFTWARE", KEY_ALL_ACCESS) == ERROR_SUCCESS)
            software.recurseDelete(u"Mindjet");
    }
};

TEST_F(MainWindowAddIns, CommandsShowInTheirMenusAndOnTheToolBar)
{
    bn::test::startFakeLog();
    bn::test::registerFakeMmAddIn(6, u"Test.Menus.A", "name=Tools;placement=13;button=1");
    bn::test::registerFakeMmAddIn(6, u"Test.Menus.B", "name=Mail;placement=17");
    bn::test::registerFakeMmAddIn(6, u"Test.Menus.C", "name=Helper;placement=16");
    bn::test::registerFakeMmAddIn(6, u"Test.Menus.D", "name=Broken;connect=0x80004005");
    {
        ScriptedBoxes boxes; // the skipped add-in is told
        MmProgram program(6, false);
        program.start();
        MmMainWindow* window = program.window();
        ASSERT_EQ(boxes.messages.shown.size(), 1u);
        EXPECT_NE(boxes.messages.shown[0].find("Test.Menus.D"), std::string::npos) << boxes.messages.shown[0];

        auto entries = [&](const QString& menuName) {
            QMenu* menu = window->menu(menuName);
            emit menu->aboutToShow();
            QStringList texts;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) texts << a->text();
            return texts;
        };
        EXPECT_EQ(entries(QStringLiteral("AddInsMenu")), QStringList{QStringLiteral("Tools")});
        EXPECT_EQ(entries(QStringLiteral("SendToMenu")), QStringList{QStringLiteral("Mail")});
        const QStringList help = entries(QStringLiteral("HelpMenu"));
        ASSERT_FALSE(help.isEmpty());
        EXPECT_EQ(help.front(), QStringLiteral("Helper"));
        QStringList loaded;
        for (QAction* a : window->menu(QStringLiteral("LoadedAddInsMenu"))->actions()) loaded << a->text();
        EXPECT_EQ(loaded.size(), 4); // three loaded, one not
        EXPECT_TRUE(loaded.last().startsWith(QStringLiteral("Not loaded: Test.Menus.D")));

        // The tool bar button clicks the command.
        QAction* button = nullptr;
        for (QAction* a : window->toolBar()->actions())
            if (a->text() == QStringLiteral("Tools")) button = a;
        ASSERT_TRUE(button);
        bn::test::startFakeLog();
        button->trigger();
        EXPECT_EQ(bn::test::fakeLog({"Tools."}), (std::vector<std::string>{"Tools.Click"}));
        program.shutDown();
        // The add-ins' commands went with them.
        EXPECT_TRUE(program.model().commands()->commands.empty());
    }
}

// A command's tool tip is its caption as the user reads it, without the caption's mnemonic mark;
// so are the tips of the window's own commands.
TEST_F(MainWindowAddIns, ToolTipsShowTheCaptionsWithoutTheirMnemonics)
{
    bn::test::registerFakeMmAddIn(6, u"Test.Tips.A", "name=&Tools;placement=13;button=1");
    MmProgram program(6, false);
    program.start();
    MmMainWindow* window = program.window();
    for (QMenu* menu : window->findChildren<QMenu*>())
        emit menu->aboutToShow();
    QStringList tips;
    for (QAction* a : window->findChildren<QAction*>())
        if (!a->isSeparator() && !a->toolTip().isEmpty()) tips << a->toolTip();
    EXPECT_TRUE(tips.contains(QStringLiteral("Tools"))) << tips.join(u'|').toStdString();
    for (const QString& tip : tips)
        EXPECT_FALSE(QString(tip).remove(QStringLiteral("&&")).contains(u'&')) << tip.toStdString();
    program.shutDown();
}

} // namespace
