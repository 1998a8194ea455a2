// Deleting many topics at once and undoing it in the program's window: one Undo brings the map back
// topic for topic (captions, notes, attributes, attachments, order), whichever topics were chosen,
// and selects the first topic that went.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTaskList.h"
#include "MapWindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <functional>

namespace bn::test
{
namespace
{

class LargeEdits : public MapWindowTest
{
  protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        StartProgram(false);
        dir = makeTempDir("largeedits");
        std::ofstream(dir + "/plan.txt") << "the attachment's bytes";
        const QString note = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Note of %1.\par})";
        int made = 0;
        auto topic = [&](QJsonArray subtasks) {
            // Numbered as made: subtopics before their topic.
            const QString name = QString("Topic %1").arg(made++);
            // Appended, not braced: a braced array holding one array is taken as its copy by some compilers.
            QJsonArray attributes;
            attributes.append(QJsonArray{"Owner", name});
            QJsonObject fields{{"name", name},
                               {"expanded", true},
                               {"priority", made % 4},
                               {"note", QJsonObject{{"rtf", note.arg(name)}}},
                               {"attributes", attributes}};
            if (made % 3 == 0)
                fields["attachments"] = QJsonArray{QJsonObject{{"name", name + ".txt"}, {"file", "plan.txt"}}};
            if (!subtasks.isEmpty()) fields["subtasks"] = subtasks;
            return fields;
        };
        QJsonArray roots;
        for (int r = 0; r < 3; ++r) {
            QJsonArray middles;
            for (int m = 0; m < 4; ++m) {
                QJsonArray leaves;
                for (int l = 0; l < 5; ++l)
                    leaves.append(topic({}));
                middles.append(topic(leaves));
            }
            roots.append(topic(middles));
        }
        std::ofstream(dir + "/map.json") << QJsonDocument(QJsonObject{{"tasks", roots}}).toJson().toStdString();
        const ProcessRun built = runProgram("bndoc", {"build", dir + "/map.json", dir + "/map.bnp"});
        ASSERT_EQ(0, built.status) << built.err;
        Open(dir + "/map.bnp");
        ASSERT_EQ(tree->Rows().size(), 75u);
    }
    std::string Dump(const std::string& map)
    {
        const ProcessRun r = runProgram("bndoc", {"dump", map});
        EXPECT_EQ(0, r.status) << r.err;
        return r.out;
    }
    bool Execute(unsigned command) { return theApp.GetMainFrame()->Router().execute(command); }
    LONG Count()
    {
        LONG count = 0;
        tree->GetTaskTree()->get_CountTasks(&count);
        return count;
    }

    std::string dir;
};

TEST_F(LargeEdits, OneUndoBringsBackEveryDeletedTopicAsItWas)
{
    struct Case {
        const char* name;
        std::function<void()> select;
        LONG left;        // topics after the delete
        const char* first; // the first topic deleted, selected after the undo
    };
    const std::vector<Case> cases{
        {"every topic", [&] { Execute(cmd::SelectAll); }, 0, "Topic 24"},
        {"the leaves, scattered",
         [&] {
             for (const auto& row : tree->Rows())
                 row->SetSelected(!row->InternalHasSubtasks());
             tree->RefreshTree(); // the selection follows the topics' marks
         },
         15, "Topic 0"},
        {"the second of each level",
         [&] {
             for (const auto& row : tree->Rows())
                 row->SetSelected(row->InternalGetIndex() == 1);
             tree->RefreshTree();
         },
         // the second top topic's 25, two middle topics' 12 and six leaves
         75 - 25 - 12 - 6, "Topic 1"},
    };
    const std::string original = Dump(dir + "/map.bnp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(dir + "/map.bnp");
        tree->GetTaskTree()->ClearUndo();
        c.select();
        ASSERT_TRUE(Execute(cmd::DeleteTopic));
        EXPECT_EQ(Count(), c.left);
        EXPECT_EQ(LONG(tree->Rows().size()), c.left) << "the rows follow the tree";
        ASSERT_TRUE(Execute(cmd::Undo));
        EXPECT_EQ(Count(), 75);
        ASSERT_EQ(tree->Rows().size(), 75u);
        ASSERT_NE(tree->GetCurrentTask(), nullptr);
        EXPECT_EQ(tree->GetCurrentTask()->InternalGetName().view(), bn::com::utf8ToUtf16(c.first));
        EXPECT_EQ(tree->GetTaskTree()->UndoCount(), 0u);
        ASSERT_EQ(S_OK, files->SaveWithAdapter(bn::com::utf8ToUtf16(dir + "/saved.bnp")));
        EXPECT_EQ(Dump(dir + "/saved.bnp"), original);
    }
}

} // namespace
} // namespace bn::test
