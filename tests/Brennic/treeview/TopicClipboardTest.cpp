// Copying topics to the clipboard block and pasting them back: the exact bytes, every property
// through a round trip in both attachment layouts, damaged blocks that create nothing, the id rules
// of a paste, and a clipboard that fails.
#include "Brennic/core/CTask.h"
#include "Brennic/core/LockPassword.h"
#include "TopicCommandsFixture.h"

#include <sstream>

namespace bn::test
{
namespace
{

using bn::com::CComBSTR;
using bn::com::CComPtr;

class TopicClipboardTest : public TopicCommandsFixture
{
  protected:
    std::vector<std::uint8_t> Block() { return clipboard.blocks[kTaskClipboardFormat]; }

    // Every field the block carries, as text, with the subtopics in order.
    std::string Dump(ITask* task, int depth = 0)
    {
        std::ostringstream out;
        CComBSTR name, font, ink, notes, inkNotes, link, linkName, linkArgs;
        BNPriority priority{};
        DATE start = 0, end = 0;
        double duration = 0;
        BNDurationUnit unit{};
        LONG percent = 0, height = 0, back = 0, fore = 0, pen = 0;
        VARIANT_BOOL bold = 0, italic = 0, underline = 0, strike = 0, tablet = 0;
        BYTE alpha = 0;
        task->get_Name(&name);
        task->get_Priority(&priority);
        task->get_StartDate(&start);
        task->get_EndDate(&end);
        task->get_Duration(&duration);
        task->get_DurationUnit(&unit);
        task->get_PercentComplete(&percent);
        task->GetFontConverted(&font, &height, &back, &fore, &bold, &italic, &underline, &alpha);
        task->get_StrikeOut(&strike);
        task->get_IsTabletTask(&tablet);
        task->get_TabletData(&ink);
        task->get_PenWidth(&pen);
        CComPtr<ITaskNote> note;
        task->get_Note(&note);
        note->get_Notes(&notes);
        note->get_TabletDataNotes(&inkNotes);
        task->GetHyperlink(&link, &linkName, &linkArgs);
        out << std::string(size_t(depth), ' ') << name.toUtf8() << '|' << priority << '|' << start << '|' << end << '|'
            << duration << '|' << unit << '|' << percent << '|' << font.toUtf8() << '|' << height << '|' << back << '|'
            << fore << '|' << bold << italic << underline << strike << '|' << int(alpha) << '|' << tablet << '|'
            << ink.toUtf8() << '|' << pen << '|' << notes.toUtf8() << '|' << inkNotes.toUtf8() << '|' << link.toUtf8() << '|'
            << linkName.toUtf8() << '|' << linkArgs.toUtf8();
        CComPtr<IAttachments> attachments;
        task->get_Attachments(&attachments);
        LONG count = 0;
        attachments->Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<IAttachment> item;
            attachments->Item(i, &item);
            CComBSTR file;
            DATE modified = 0;
            BYTE* bytes = nullptr;
            UINT size = 0;
            item->get_FileName(&file);
            item->get_TimeModified(&modified);
            item->GetMemBuffer(&bytes, &size);
            out << " [" << file.toUtf8() << ' ' << modified << ' ' << std::string(reinterpret_cast<char*>(bytes), size)
                << ']';
            GlobalFree(bytes);
        }
        out << '\n';
        CComPtr<ITaskList> subtasks;
        task->get_Subtasks(&subtasks);
        LONG subCount = 0;
        subtasks->get_Count(&subCount);
        for (LONG i = 0; i < subCount; ++i) {
            CComPtr<ITask> sub;
            subtasks->get_Tasks(i, &sub);
            out << Dump(sub, depth + 1);
        }
        return out.str();
    }

    // A topic with every property set and an attachment.
    CTask* Rich(CTask* parent, const char16_t* name)
    {
        CTask* task = Add(parent, name);
        task->put_Priority(pr7);
        task->put_StartDate(45000.25);
        task->put_EndDate(45010.5);
        task->put_Duration(3.5);
        task->put_DurationUnit(duDay);
        task->put_PercentComplete(40);
        task->SetFontConverted(CComBSTR(u"Tahoma"), 14, 0x112233, 0x445566, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE,
                               200);
        task->put_StrikeOut(VARIANT_TRUE);
        task->put_IsTabletTask(VARIANT_TRUE);
        task->put_TabletData(CComBSTR(u"ink-of-caption"));
        task->put_PenWidth(3);
        CComPtr<ITaskNote> note;
        task->get_Note(&note);
        note->put_Notes(CComBSTR(u"{\\rtf1 note \u00e9}"));
        note->put_TabletDataNotes(CComBSTR(u"ink-of-note"));
        task->SetHyperlink(CComBSTR(u"https://example.org/"), CComBSTR(u"Example"), CComBSTR(u"-x"));
        CComPtr<IAttachments> attachments;
        task->get_Attachments(&attachments);
        CComPtr<IAttachment> attachment;
        attachments->Add(&attachment);
        attachment->put_FileName(CComBSTR(u"plan.txt"));
        attachment->put_TimeModified(44000.5);
        std::string content = "content\0with zero";
        attachment->AttachMemBuffer(reinterpret_cast<BYTE*>(content.data()), UINT(content.size()));
        return task;
    }

    LONG Count(ITaskList* list)
    {
        LONG count = 0;
        list->get_Count(&count);
        return count;
    }
    CComPtr<ITaskList> Roots()
    {
        CComPtr<ITaskList> roots;
        Model()->get_RootTasks(&roots);
        return roots;
    }
    CTask* Root(LONG i)
    {
        CComPtr<ITask> task;
        Roots()->get_Tasks(i, &task);
        return static_cast<CTask*>(static_cast<ITask*>(task));
    }

};

std::vector<std::uint8_t> Le32(LONG v)
{
    const auto u = std::uint32_t(v);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

TEST_F(TopicClipboardTest, OneTopicIsWrittenInTheBlockLayout)
{
    CTask* a = Add(nullptr, u"A");
    a->put_Priority(pr3);
    Select({a});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    const std::vector<std::uint8_t> block = Block();

    CComBSTR font;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL b = 0, i = 0, u = 0;
    BYTE alpha = 0;
    a->GetFontConverted(&font, &height, &back, &fore, &b, &i, &u, &alpha);
    const size_t fontBytes = SysStringLen(font) * 2;

    std::vector<std::uint8_t> head = Le32(a->InternalGetID());
    for (std::uint8_t byte : {0x02, 0x00, 0x00, 0x00, 0x41, 0x00, 0x03, 0x00, 0x00, 0x00}) head.push_back(byte);
    ASSERT_GE(block.size(), head.size());
    EXPECT_EQ(head, std::vector<std::uint8_t>(block.begin(), block.begin() + std::ptrdiff_t(head.size())));

    // Fixed fields: id 4, name 6, priority 4, three doubles, unit and percent, four strings (empty
    // but the font), the tablet flag, four colours and sizes, four flags, alpha, parent, three empty
    // hyperlink strings, the attachment count, the end marker.
    const size_t expected = 4 + 6 + 4 + 24 + 8 + 4 + (4 + fontBytes) + 4 + 4 + 2 + 16 + 8 + 1 + 4 + 12 + 4 + 4;
    ASSERT_EQ(expected, block.size());
    // ParentID 0, the three empty hyperlink strings, no attachments, the end marker.
    const std::vector<std::uint8_t> tail = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(tail, std::vector<std::uint8_t>(block.end() - std::ptrdiff_t(tail.size()), block.end()));
}

TEST_F(TopicClipboardTest, AnEmptySelectionWritesOnlyTheEndMarker)
{
    Add(nullptr, u"A");
    tree->ClearSelection();
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    EXPECT_EQ((std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}), Block());
    EXPECT_EQ(S_OK, commands->PasteTopics(nullptr));
    EXPECT_EQ(1, Count(Roots()));
}

TEST_F(TopicClipboardTest, EveryPropertyAndTheSubtreeComeBackInBothLayouts)
{
    for (bool hostAttachments : {false, true}) {
        SCOPED_TRACE(hostAttachments);
        Model()->DeleteAllTasks();
        tree->SetMMAttachmentMode(hostAttachments);
        CTask* top = Rich(nullptr, u"Top");
        CTask* child = Rich(top, u"Child");
        Rich(child, u"Grandchild");
        Add(top, u"");
        CTask* target = Add(nullptr, u"Target");
        Select({top});
        ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
        ASSERT_EQ(S_OK, commands->PasteTopics(target));

        CComPtr<ITaskList> pasted;
        target->get_Subtasks(&pasted);
        ASSERT_EQ(1, Count(pasted));
        CComPtr<ITask> copy;
        pasted->get_Tasks(0, &copy);
        std::string original = Dump(top);
        if (hostAttachments) {
            // The host's attachments stay with the host: the copy has none.
            std::string withoutAttachments;
            std::istringstream lines(original);
            for (std::string line; std::getline(lines, line);)
                withoutAttachments += line.substr(0, line.find(" [")) + '\n';
            original = withoutAttachments;
        }
        EXPECT_EQ(original, Dump(copy));
    }
}

TEST_F(TopicClipboardTest, IdsAreKeptWhenFreeAndParentsFollowTheNewIds)
{
    CTask* top = Add(nullptr, u"Top");
    CTask* child = Add(top, u"Child");
    const LONG topID = top->InternalGetID(), childID = child->InternalGetID();
    Select({top});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());

    // Copy and paste in the same map: new ids, the child under the new top.
    ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
    CTask* copy = Root(1);
    EXPECT_NE(topID, copy->InternalGetID());
    CComPtr<ITaskList> copySubtasks;
    copy->get_Subtasks(&copySubtasks);
    ASSERT_EQ(1, Count(copySubtasks));
    CComPtr<ITask> copyChild;
    copySubtasks->get_Tasks(0, &copyChild);
    LONG copyChildID = 0;
    copyChild->get_ID(&copyChildID);
    EXPECT_NE(childID, copyChildID);

    // Cut (the ids are free again) and paste: the ids come back.
    Model()->DeleteTask(topID);
    Model()->DeleteTask(copy->InternalGetID());
    ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
    EXPECT_EQ(topID, Root(0)->InternalGetID());
    VARIANT_BOOL exists = VARIANT_FALSE;
    Model()->TaskIDExists(childID, &exists);
    EXPECT_EQ(VARIANT_TRUE, exists);
}

TEST_F(TopicClipboardTest, ATopicSelectedWithItsAncestorIsWrittenOnce)
{
    CTask* top = Add(nullptr, u"Top");
    CTask* child = Add(top, u"Child");
    Add(child, u"Leaf");

    // The ancestor first: the child stays inside the ancestor's subtree.
    Select({top, child});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    auto block = ParseTopicClipboardBlock(Block(), true);
    ASSERT_TRUE(block);
    ASSERT_EQ(3u, block->records.size());
    EXPECT_EQ(top->InternalGetID(), block->records[1].parentID);

    // The child first: it goes to the top level of the block, and the ancestor's subtree leaves it out.
    Select({child, top});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    block = ParseTopicClipboardBlock(Block(), true);
    ASSERT_TRUE(block);
    ASSERT_EQ(3u, block->records.size());
    EXPECT_EQ(u"Child", block->records[0].name);
    EXPECT_EQ(0, block->records[0].parentID);
    EXPECT_EQ(u"Top", block->records[2].name);
}

TEST_F(TopicClipboardTest, CompletedTopicsAreCopiedFlat)
{
    CTask* a = Add(nullptr, u"A");
    CTask* b = Add(a, u"B");
    Add(b, u"C")->put_PercentComplete(100);
    a->put_PercentComplete(100);
    Add(nullptr, u"D");
    ASSERT_EQ(S_OK, commands->CopyCompletedToClipboard());
    auto block = ParseTopicClipboardBlock(Block(), true);
    ASSERT_TRUE(block);
    ASSERT_EQ(2u, block->records.size());
    EXPECT_EQ(u"A", block->records[0].name);
    EXPECT_EQ(u"C", block->records[1].name);
    for (const auto& record : block->records) EXPECT_EQ(0, record.parentID);
}

TEST_F(TopicClipboardTest, DamagedBlocksCreateNothing)
{
    CTask* top = Rich(nullptr, u"Top");
    Rich(top, u"Child");
    Select({top});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    const std::vector<std::uint8_t> good = Block();
    const LONG before = Count(Roots());

    // Every truncation, and a byte more after the end marker.
    for (size_t size = 0; size < good.size(); ++size)
        ASSERT_EQ(E_FAIL, commands->ReadClipboardTopics(good.data(), size, nullptr)) << size;
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_EQ(E_FAIL, commands->ReadClipboardTopics(longer.data(), longer.size(), nullptr));

    struct Case {
        const char* what;
        size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const size_t nameCount = 4;
    const size_t priority = 4 + 4 + 6;
    const Case cases[] = {
        {"huge name count", nameCount, {0xF0, 0xFF, 0xFF, 0x7F}},
        {"odd name count", nameCount, {0x05, 0x00, 0x00, 0x00}},
        {"priority out of range", priority, {0x0A, 0x00, 0x00, 0x00}},
        {"negative id", 0, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"id above the range", 0, {0x00, 0x80, 0x00, 0x00}},
        {"start date not a number", priority + 4, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + std::ptrdiff_t(c.offset));
        EXPECT_EQ(E_FAIL, commands->ReadClipboardTopics(bad.data(), bad.size(), nullptr)) << c.what;
    }
    EXPECT_EQ(before, Count(Roots()));

    // A record whose parent is not earlier in the block.
    TopicClipboardWriter orphan;
    TopicClipboardRecord record;
    record.id = 20;
    record.parentID = 19;
    orphan.WriteRecord(record, true);
    orphan.WriteEndMarker();
    EXPECT_EQ(E_FAIL, commands->ReadClipboardTopics(orphan.Bytes().data(), orphan.Bytes().size(), nullptr));
    EXPECT_EQ(before, Count(Roots()));
}

TEST_F(TopicClipboardTest, ABlockOfTheOtherLayoutIsReadToo)
{
    CTask* top = Rich(nullptr, u"Top");
    Select({top});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard()); // with attachments
    tree->SetMMAttachmentMode(true);
    ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
    EXPECT_EQ(2, Count(Roots()));

    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard()); // without
    tree->SetMMAttachmentMode(false);
    ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
    EXPECT_EQ(3, Count(Roots()));
}

TEST_F(TopicClipboardTest, AClipboardThatFailsLosesNothing)
{
    CTask* a = Add(nullptr, u"A");
    Select({a});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    const auto kept = clipboard.blocks;

    clipboard.failOpen = true;
    EXPECT_EQ(E_FAIL, commands->CopyTopicsToClipboard());
    EXPECT_EQ(S_OK, commands->PasteTopics(nullptr)); // nothing to paste from
    EXPECT_EQ(1, Count(Roots()));
    EXPECT_EQ(kept, clipboard.blocks);
    clipboard.failOpen = false;

    clipboard.failEmpty = true;
    EXPECT_EQ(E_FAIL, commands->CopyTopicsToClipboard());
    clipboard.failEmpty = false;
    clipboard.failSet = true;
    EXPECT_EQ(E_FAIL, commands->CopyTopicsToClipboard());
    EXPECT_FALSE(clipboard.isOpen);

    // The clipboard holds no topics: the paste says so.
    clipboard.failSet = false;
    clipboard.blocks.clear();
    EXPECT_EQ(E_FAIL, commands->PasteTopics(nullptr));
    EXPECT_EQ(1, Count(Roots()));
}

TEST_F(TopicClipboardTest, TheTopLevelTakesNoPasteWhileTheHostKeepsOneRoot)
{
    CTask* a = Add(nullptr, u"A");
    Select({a});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    params.SyncOnlyOneMap = 1;
    params.StandAloneLayout = 0;
    EXPECT_EQ(S_OK, commands->PasteTopics(nullptr));
    EXPECT_EQ(1, Count(Roots()));
    EXPECT_EQ(S_OK, commands->PasteTopics(a));
    CComPtr<ITaskList> subtasks;
    a->get_Subtasks(&subtasks);
    EXPECT_EQ(1, Count(subtasks));
}

// What the block has no field for goes beside it (another program reads the block as it is) and
// comes back with a paste here: resources, categories, the note's drawing and colours, attributes,
// the lock, the expanded mark, and a look that is the level's rather than the topic's own.
std::string DumpDetails(ITask* task)
{
    std::ostringstream out;
    CComBSTR resources, categories, drawing, password;
    task->get_Resources(&resources);
    task->get_Categories(&categories);
    CComPtr<ITaskNote> note;
    task->get_Note(&note);
    LONG colour = 0, width = 0, pen = 0, fill = 0;
    note->get_NotesRtfColor(&colour);
    note->GetTabletInfoNotes(&width, &pen, &fill);
    note->GetVectorGraphicsData(&drawing);
    VARIANT_BOOL locked = 0, notesLocked = 0, expanded = 0;
    task->GetLockInfo(&locked, &notesLocked, &password);
    task->get_IsExpanded(&expanded);
    const HRESULT font = task->GetFont(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    out << resources.toUtf8() << '|' << categories.toUtf8() << '|' << colour << '|' << width << '|' << pen << '|'
        << fill << '|' << drawing.toUtf8() << '|' << locked << notesLocked << '|' << password.toUtf8() << '|'
        << expanded << '|' << font << '|';
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    CComBSTR name, value;
    for (HRESULT hr = attributes->GetFirstAttribute(&name, &value); hr == S_OK;
         hr = attributes->GetNextAttribute(&name, &value)) {
        out << name.toUtf8() << '=' << value.toUtf8() << ';';
        name.Empty();
        value.Empty();
    }
    out << '\n';
    CComPtr<ITaskList> subtasks;
    task->get_Subtasks(&subtasks);
    LONG count = 0;
    subtasks->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        CComPtr<ITask> sub;
        subtasks->get_Tasks(i, &sub);
        out << DumpDetails(sub);
    }
    return out.str();
}

class TopicClipboardDetailsTest : public TopicClipboardTest
{
  protected:
    // A topic with what only the details carry, and a subtopic in its level's look.
    CTask* Detailed(const char16_t* name)
    {
        CTask* task = Rich(nullptr, name);
        task->put_Resources(CComBSTR(u"Bob"));
        task->put_Categories(CComBSTR(u"Alice"));
        CComPtr<ITaskNote> note;
        task->get_Note(&note);
        note->put_NotesRtfColor(0x00FFEE);
        note->SetTabletInfoNotes(5, 0x0000FF, 0x00FF00);
        note->SetVectorGraphicsData(CComBSTR(u"AQIDBAUG"));
        CComPtr<ITaskAttributes> attributes;
        task->get_Attributes(&attributes);
        attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"1"));
        attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"me"));
        CTask* child = Add(task, u"Child");
        child->put_Categories(CComBSTR(u"Child's"));
        task->put_IsExpanded(VARIANT_FALSE);
        task->SetLockInfo(VARIANT_TRUE, VARIANT_TRUE, CComBSTR(u"secret"));
        return task;
    }
    std::vector<std::uint8_t> Details() { return clipboard.blocks[kTaskClipboardDetailsFormat]; }
    CComBSTR CategoriesOf(ITask* task)
    {
        CComBSTR categories;
        task->get_Categories(&categories);
        return categories;
    }
};

TEST_F(TopicClipboardDetailsTest, WhatTheBlockLacksComesBackFromTheDetailsBesideIt)
{
    CTask* top = Detailed(u"Top");
    ASSERT_EQ(S_FALSE, top->InternalGetSubtasks()->At(0)->GetFont(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                   nullptr, nullptr))
        << "the subtopic shows its level's look";
    Select({top});
    top->put_IsExpanded(VARIANT_FALSE); // the selection expanded every topic
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    // The block is the one every program reads: two records, its fields only.
    const std::optional<TopicClipboardBlock> block = ParseTopicClipboardBlock(Block(), true);
    ASSERT_TRUE(block);
    ASSERT_EQ(2u, block->records.size());
    ASSERT_FALSE(Details().empty());

    Model()->DeleteAllTasks(); // as in a program that never had the topics
    ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
    ASSERT_EQ(1, Count(Roots()));
    CTask* copy = Root(0);
    EXPECT_TRUE(copy->IsCollapsed());
    bn::com::CComBSTR password;
    VARIANT_BOOL locked = 0, notesLocked = 0;
    copy->GetLockInfo(&locked, &notesLocked, &password);
    EXPECT_TRUE(locked && notesLocked);
    EXPECT_TRUE(LockPasswordMatches(password.view(), u"secret"));
    EXPECT_FALSE(LockPasswordMatches(password.view(), u"Secret"));

    // Against a second original made the same way.
    CTask* original = Detailed(u"Top");
    std::string expected = DumpDetails(original), got = DumpDetails(copy);
    // The password is kept hashed with a salt of its own: it differs in its bytes.
    const auto withoutPassword = [](std::string text) {
        const size_t start = text.find("bnlock:");
        return start == std::string::npos ? text : text.erase(start, text.find('|', start) - start);
    };
    EXPECT_EQ(withoutPassword(expected), withoutPassword(got));
    EXPECT_EQ(Dump(original), Dump(copy));
}

TEST_F(TopicClipboardDetailsTest, DetailsThatDoNotBelongToTheBlockArePassedOver)
{
    CTask* a = Detailed(u"A");
    Select({a});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    const std::vector<std::uint8_t> detailsOfA = Details();
    CTask* b = Add(nullptr, u"B");
    b->put_Categories(CComBSTR(u"Other"));
    Select({b});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    const std::vector<std::uint8_t> blockOfB = Block(), detailsOfB = Details();

    std::vector<std::uint8_t> longer = detailsOfB, wrongVersion = detailsOfB, wrongFlag = detailsOfB;
    longer.push_back(0);
    wrongVersion[0] = 2;
    wrongFlag[wrongFlag.size() - 1] = 5; // the level-style flag is 0 or -1
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> details;
    } cases[] = {
        {"none (another program's copy)", std::nullopt},
        {"of another block", detailsOfA},
        {"cut short", std::vector<std::uint8_t>(detailsOfB.begin(), detailsOfB.end() - 1)},
        {"a byte too many", longer},
        {"of a later version", wrongVersion},
        {"with a flag out of range", wrongFlag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clipboard.blocks.clear();
        clipboard.blocks[kTaskClipboardFormat] = blockOfB;
        if (c.details) clipboard.blocks[kTaskClipboardDetailsFormat] = *c.details;
        const LONG before = Count(Roots());
        ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
        ASSERT_EQ(before + 1, Count(Roots()));
        EXPECT_EQ(CategoriesOf(Root(before)).view(), u"") << "pasted from the block's own fields";
    }
    clipboard.blocks[kTaskClipboardDetailsFormat] = detailsOfB;
    ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
    EXPECT_EQ(CategoriesOf(Root(Count(Roots()) - 1)).view(), u"Other");
}

TEST_F(TopicClipboardTest, EachPastedTopicIsOneUndoStep)
{
    CTask* a = Add(nullptr, u"A");
    Add(a, u"B");
    Select({a});
    ASSERT_EQ(S_OK, commands->CopyTopicsToClipboard());
    Model()->ClearUndo();
    ASSERT_EQ(S_OK, commands->PasteTopics(nullptr));
    EXPECT_EQ(2u, Model()->UndoCount());
    Model()->Undo();
    Model()->Undo();
    EXPECT_EQ(1, Count(Roots()));
}

} // namespace
} // namespace bn::test
