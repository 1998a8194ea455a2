// Copy and paste of topics in the program's window with Ctrl+C and Ctrl+V, through the desktop's
// clipboard: the copy is the topic again, everything it has in the map (categories, resources, the
// note's ink and shapes, attributes) included, as the saved map shows, while the block that other
// programs read stays as it was.
#include "Brennic/core/CTaskAttributes.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/treeview/TopicClipboardBlock.h"
#include "Brennic/treeview/TopicClipboardDetails.h"
#include "MapWindowFixture.h"
#include "platform/ink/Isf.h"
#include "platform/ui/Clipboard.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bn::test
{
namespace
{

class CopyPasteWindow : public MapWindowTest
{
  protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        StartProgram(false);
        theApp.GetMainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(theApp.GetMainFrame()));
        dir = makeTempDir("copypaste");
    }
    QJsonArray Dump(const std::string& map)
    {
        const ProcessRun r = runProgram("bndoc", {"dump", map});
        EXPECT_EQ(0, r.status) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["tasks"].toArray();
    }

    std::string dir;
};

TEST_F(CopyPasteWindow, APastedTopicIsTheCopiedTopicAgain)
{
    CTask* original = Add(u"Original");
    CTask* target = Add(u"Target");
    original->put_Categories(bn::com::CComBSTR(u"Alice"));
    original->put_Resources(bn::com::CComBSTR(u"Bob"));
    original->InternalGetAttributes()->SetAttribute(bn::com::CComBSTR(u"Owner"), bn::com::CComBSTR(u"Carol"));
    CTaskNote* note = original->InternalGetNote();
    bn::ink::Ink ink;
    bn::ink::Stroke stroke;
    stroke.points = {{300, 600}, {900, 700}, {1600, 600}};
    ink.strokes.push_back(stroke);
    note->put_TabletDataNotes(bn::com::CComBSTR(bn::ink::encodeIsfBase64(ink).toStdU16String()));
    auto* drawing = dynamic_cast<CDrawDoc*>(&note->Drawing());
    ASSERT_NE(drawing, nullptr);
    drawing->Add(std::make_unique<CDrawRect>(DrawRect{100, 100, 240, 180}));
    tree->RefreshTree();

    Click(original);
    KeyToWindow(Qt::Key_C, Qt::ControlModifier);
    // Other programs find the block they know.
    bn::ui::Clipboard& clipboard = bn::ui::clipboard();
    ASSERT_TRUE(clipboard.Open());
    const std::optional<std::vector<std::uint8_t>> block = clipboard.GetData(kTaskClipboardFormat);
    EXPECT_TRUE(clipboard.HasData(kTaskClipboardDetailsFormat));
    clipboard.Close();
    ASSERT_TRUE(block);
    ASSERT_TRUE(ParseTopicClipboardBlock(*block, true));

    Click(target);
    KeyToWindow(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(target->InternalGetSubtasks()->Count(), 1);

    ASSERT_EQ(S_OK, files->SaveWithAdapter(bn::com::utf8ToUtf16(dir + "/map.bnp")));
    const QJsonArray saved = Dump(dir + "/map.bnp");
    ASSERT_EQ(saved.size(), 2);
    QJsonObject expected = saved[0].toObject();
    QJsonObject copy = saved[1].toObject()["subtasks"].toArray()[0].toObject();
    for (QJsonObject* topic : {&expected, &copy})
        topic->remove(QStringLiteral("id"));
    EXPECT_EQ(QJsonDocument(expected).toJson().toStdString(), QJsonDocument(copy).toJson().toStdString());
    EXPECT_EQ(copy["categories"].toString(), QStringLiteral("Alice"));
}

} // namespace
} // namespace bn::test
