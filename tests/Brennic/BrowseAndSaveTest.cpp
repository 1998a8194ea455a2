// A map opened, browsed and saved again without an edit is written as it was read: topics without a
// font of their own get none (so the levels still style them when they change), notes without a
// drawing get no drawing record. An undo in text mode leaves no note's drawing marked as edited.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/Base64.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/VectorGraphicsData.h"
#include "MapWindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>

namespace bn::test
{
namespace
{

QString Base64(const std::vector<BYTE>& bytes)
{
    std::u16string text;
    EncodeBase64(bytes.data(), bytes.size(), text);
    return QString::fromStdU16String(text);
}

// A drawing of one rectangle.
QString OneRectangle()
{
    CDrawDoc drawing;
    drawing.Add(std::make_unique<CDrawRect>(DrawRect{10, 10, 120, 80}));
    std::vector<BYTE> blob;
    drawing.SaveObjects(blob);
    return Base64(blob);
}

// The record earlier versions wrote for every note without a drawing: the background alone.
QString EmptyDrawingRecord()
{
    std::vector<BYTE> blob;
    VgdWriter writer(blob);
    writer.Long(1);
    writer.Kind(DrawRecordKind::Background);
    for (int i = 0; i < 13; ++i)
        writer.Long(0);
    writer.Bytes({});
    return Base64(blob);
}

QJsonObject Topic(const char* name, QJsonObject fields = {}, QJsonArray subtasks = {})
{
    fields["name"] = QString::fromLatin1(name);
    if (!subtasks.isEmpty()) fields["subtasks"] = subtasks;
    return fields;
}

class BrowseAndSave : public MapWindowTest
{
  protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        StartProgram(false);
        dir = makeTempDir("browse");
        const QJsonObject font{{"name", "Courier New"}, {"height", 14}, {"back", 65535}, {"fore", 255},
                               {"bold", true},         {"alpha", 200}};
        const QJsonArray tasks{
            Topic("Plain", {{"expanded", true}},
                  {Topic("Child", {{"expanded", true}},
                         {Topic("Grandchild", {{"expanded", true}}, {Topic("Deep")})})}),
            Topic("Own font", {{"font", font}}),
            Topic("Drawn", {{"note", QJsonObject{{"vectorData", OneRectangle()}}}}),
            Topic("Old empty drawing", {{"note", QJsonObject{{"vectorData", EmptyDrawingRecord()}}}}),
            Topic("Closed", {{"expanded", false}}, {Topic("Hidden")}),
        };
        std::ofstream(dir + "/map.json") << QJsonDocument(QJsonObject{{"tasks", tasks}}).toJson().toStdString();
        const ProcessRun built = runProgram("bndoc", {"build", dir + "/map.json", dir + "/map.bnp"});
        ASSERT_EQ(0, built.status) << built.err;
    }
    QJsonArray Dump(const std::string& map)
    {
        const ProcessRun r = runProgram("bndoc", {"dump", map});
        EXPECT_EQ(0, r.status) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["tasks"].toArray();
    }
    // Topic by topic, so that a difference names its topic.
    static void ExpectSameTopics(const QJsonArray& read, const QJsonArray& written)
    {
        ASSERT_EQ(read.size(), written.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QJsonObject a = read[i].toObject(), b = written[i].toObject();
            SCOPED_TRACE(a["name"].toString().toStdString());
            ExpectSameTopics(a.take("subtasks").toArray(), b.take("subtasks").toArray());
            EXPECT_EQ(QJsonDocument(a).toJson().toStdString(), QJsonDocument(b).toJson().toStdString());
        }
    }
    CTask* Find(const char16_t* caption) const
    {
        for (const auto& row : tree->Rows())
            if (row->InternalGetName().view() == caption) return row.p;
        return nullptr;
    }

    std::string dir;
};

TEST_F(BrowseAndSave, EveryTopicIsWrittenAsItWasRead)
{
    Open(dir + "/map.bnp");
    ASSERT_EQ(tree->Rows().size(), 8u);
    for (size_t i = 0; i < tree->Rows().size(); ++i)
        Click(Row(i));
    EXPECT_FALSE(Modified()) << "browsing is no change";
    ASSERT_EQ(S_OK, files->SaveWithAdapter(bn::com::utf8ToUtf16(dir + "/saved.bnp")));

    QJsonArray expected = Dump(dir + "/map.bnp");
    ASSERT_EQ(expected.size(), 5);
    // The empty record of earlier versions reads as no drawing and is written as none.
    QJsonObject old = expected[3].toObject();
    QJsonObject note = old["note"].toObject();
    note["vectorData"] = "";
    old["note"] = note;
    expected[3] = old;
    ExpectSameTopics(expected, Dump(dir + "/saved.bnp"));
}

TEST_F(BrowseAndSave, AMapOpenedByItsPathIsNamedByItsFileInTheTitleTheHeaderAndTheClosePrompt)
{
    Open(dir + "/map.bnp"); // as the command line and the recent files open it
    EXPECT_TRUE(theApp.GetMainFrame()->windowTitle().endsWith(QStringLiteral(" - map.bnp")))
        << theApp.GetMainFrame()->windowTitle().toStdString();
    EXPECT_EQ(theApp.GetMainFrame()->GetView()->TitleText(), QStringLiteral("map.bnp"));
    // A change, as a user's edit reaches the map's adapter.
    bn::com::CComPtr<ITask> added;
    ASSERT_EQ(S_OK, tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u"More"), &added));
    theApp.m_pApplication->FireTaskNew(static_cast<CTask*>(added.p)->InternalGetID());
    ASSERT_TRUE(Modified());
    messages.answer = bn::ui::MessageAnswer::Cancel;
    messages.shown.clear();
    EXPECT_FALSE(files->PromptSaveChanges());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Brennic Pro: Do you want to save the changes to \"map.bnp\"?"});
}

TEST_F(BrowseAndSave, TopicsWithoutAFontOfTheirOwnFollowTheLevelsAfterASave)
{
    Open(dir + "/map.bnp");
    for (size_t i = 0; i < tree->Rows().size(); ++i)
        Click(Row(i));
    ASSERT_EQ(S_OK, files->SaveWithAdapter(bn::com::utf8ToUtf16(dir + "/saved.bnp")));

    g_pParams->FontLevels[CParams::Level1].FontName = u"Changed Face";
    g_pParams->FontLevels[CParams::LevelALL].FontName = u"Deep Face";
    Open(dir + "/saved.bnp");
    ASSERT_NE(Find(u"Plain"), nullptr);
    EXPECT_EQ(Find(u"Plain")->InternalGetFont()->faceName, u"Changed Face");
    EXPECT_EQ(Find(u"Deep")->InternalGetFont()->faceName, u"Deep Face");
    EXPECT_EQ(Find(u"Own font")->InternalGetFont()->faceName, u"Courier New");
}

// A topic shown in its level's style takes the style of its new level when it moves, and a change
// of its look makes the style its own, which a save keeps.
TEST_F(BrowseAndSave, ALevelStyleMovesWithTheTopicAndAnEditMakesItOwn)
{
    g_pParams->FontLevels[CParams::Level2].FontName = u"Second Level";
    Open(dir + "/map.bnp");
    CTask* drawn = Find(u"Drawn");
    ASSERT_NE(drawn, nullptr);
    Click(drawn);
    // Indented under "Own font": one level deeper.
    theApp.GetMainFrame()->GetView()->onCommand(cmd::Indent);
    ASSERT_EQ(drawn->InternalGetDepth(), 2);
    EXPECT_EQ(drawn->InternalGetFont()->faceName, u"Second Level");
    EXPECT_TRUE(drawn->InternalHasLevelStyle());

    drawn->InternalSetBackColor(0x00FF00);
    ASSERT_EQ(S_OK, files->SaveWithAdapter(bn::com::utf8ToUtf16(dir + "/saved.bnp")));
    const QJsonObject written = Dump(dir + "/saved.bnp")[1].toObject()["subtasks"].toArray()[0].toObject();
    ASSERT_EQ(written["name"].toString(), "Drawn");
    EXPECT_EQ(written["font"].toObject()["name"].toString(), "Second Level");
    EXPECT_EQ(written["font"].toObject()["back"].toInt(), 0x00FF00);
}

// Undoing a change of a topic with a drawing, in text mode: the note's drawing is as stored, not
// an edit of the notes pane, so leaving the topic records nothing and keeps the note.
TEST_F(BrowseAndSave, AnUndoLeavesNoDrawingMarkedAsEdited)
{
    Open(dir + "/map.bnp");
    CTask* drawn = Find(u"Drawn");
    ASSERT_NE(drawn, nullptr);
    Click(drawn);
    bn::com::CComBSTR before;
    drawn->InternalGetNote()->GetVectorGraphicsData(&before);
    drawn->SaveChanges(ChangeTopic);
    drawn->put_Priority(pr3);
    tree->GetTaskTree()->Undo();
    EXPECT_FALSE(drawn->InternalGetNote()->Drawing().IsModified());
    const size_t steps = tree->GetTaskTree()->UndoCount();
    Click(Find(u"Plain"));
    EXPECT_EQ(tree->GetTaskTree()->UndoCount(), steps) << "leaving the topic is no change";
    bn::com::CComBSTR after;
    drawn->InternalGetNote()->GetVectorGraphicsData(&after);
    EXPECT_EQ(after.view(), before.view());
}

} // namespace
} // namespace bn::test
