// Shared cases: the imports read a whole map from its central topic's XML text. Every task they make
// must hold what reading its topic one call at a time gives (the property record's own read), for
// maps MindManager wrote (the rich map, every schema version) and for topics whose XML text says
// less than the automation (text labels, dates to the millisecond, a font in formatting runs, line
// ends in ink, defaults a topic leaves out). Included by one file of each adapter's test program.
#pragma once
#include "Addapters/mmcommon/MmStandInTest.h"

#include "common/MmOid.h"
#include "common/RegistrySwitch.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapFixtures.h"

#include <fstream>
#include <functional>

namespace bn::test
{

template <class Version> class MmImport : public MmStandInTest<Version>
{
  protected:
    using Topic = typename Version::Topic;
    using Document = typename Version::Document;
    using Record = typename Version::Record;

    void OpenMap(const std::string& name, const std::vector<mm::testing::ZipItem>& archive)
    {
        const std::string path = this->PathOf(name);
        ASSERT_TRUE(mm::testing::writeZip(path, archive));
        CComPtr<IDispatch> opened;
        ASSERT_EQ(S_OK, this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE,
                                              &opened));
    }
    // Replaces the topic's XML text with `inner` inside its own start and end tags.
    void PutInner(Topic* topic, const std::u16string& inner)
    {
        const std::string oid = OidFromGuid(GuidOf(topic));
        const std::u16string xml = u"<ap:Topic xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
                                   u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" OId=\"" +
                                   std::u16string(oid.begin(), oid.end()) + u"\">" + inner + u"</ap:Topic>";
        ASSERT_EQ(S_OK, topic->put_Xml(CComBSTR(xml))) << this->TakeErrorText();
    }
    // A map of the topics whose XML text gives less than the automation does.
    void AddTrickyMap()
    {
        const auto map = this->AddMap(u"Tricky");
        const auto central = Central(map);
        // Categories kept as text labels, set to a text the labels cannot show as it is.
        const auto labels = AddSub(central, u"Labels");
        PutInner(labels, u"<ap:Text PlainText=\"Labels\"/><ap:TextLabels><ap:TextLabel TextLabelName=\"x\"/>"
                         u"</ap:TextLabels>");
        CComPtr<IMmTask> info;
        ASSERT_EQ(S_OK, labels->get_Task(&info));
        ASSERT_EQ(S_OK, info->put_Categories(CComBSTR(u"b,a ,,c")));
        // Dates finer than the text's seconds.
        const auto dates = AddSub(labels, u"Dates");
        info = nullptr;
        ASSERT_EQ(S_OK, dates->get_Task(&info));
        info->put_StartDate(45000.123456789);
        info->put_DueDate(45001.5000001);
        info->put_Priority(3);
        info->put_Complete(0);
        // A caption with a tab and a line end as the attribute holds them, a font in a run, a partial font.
        const auto runs = AddSub(dates, u"");
        PutInner(runs, u"<ap:Text PlainText=\"Tab\there\nend\"><ap:Font Bold=\"true\"/>"
                       u"<ap:FontRange From=\"0\" To=\"11\" Name=\"Courier New\" Size=\"14\" Italic=\"true\" "
                       u"Color=\"ff102030\"/></ap:Text><ap:Color FillColor=\"00ffffff\"/>");
        const auto partial = AddSub(runs, u"Partial");
        PutInner(partial, u"<ap:Text PlainText=\"Partial\"><ap:Font Name=\"Georgia\" Underline=\"1\"/></ap:Text>"
                          u"<ap:Color FillColor=\"80112233\"/>");
        // Ink whose text holds a carriage return, and a handwritten caption without fill.
        const auto ink = AddSub(central, u"Ink");
        PutInner(ink, u"<ap:Text PlainText=\"Ink\"/><ap:Color FillColor=\"00102030\"/>"
                      u"<ap:InkGroup><ap:InkData><cor:Base64>AB\r\nC&#13;D</cor:Base64></ap:InkData></ap:InkGroup>"
                      u"<ap:OneInkSketch><ap:InkSketch><ap:InkData><cor:Base64>NOTE</cor:Base64></ap:InkData>"
                      u"</ap:InkSketch></ap:OneInkSketch>");
        const auto tablet = AddSub(ink, u"Tablet");
        PutInner(tablet, u"<ap:Color FillColor=\"00ff0000\"/><ap:InkGroup><ap:InkData><cor:Base64>INK2</cor:Base64>"
                         u"</ap:InkData></ap:InkGroup>");
        // Notes, a relative link with arguments, a collapsed topic marked filtered, a copy.
        const auto notes = AddSub(central, u"Notes");
        CComPtr<IMmNotes> text;
        ASSERT_EQ(S_OK, notes->get_Notes(&text));
        ASSERT_EQ(S_OK, text->put_Rtf(CComBSTR(u"{\\rtf1\\ansi First\\par {\\b Second}}")));
        CComPtr<IMmHyperlink> link;
        ASSERT_EQ(S_OK, notes->AddHyperlink(CComBSTR(u"docs/a b.txt"), &link));
        link->put_Arguments(CComBSTR(u"-x \"y\""));
        link->put_Absolute(VARIANT_FALSE);
        notes->put_Collapsed(VARIANT_TRUE);
        mmobj::SetAttribute(notes.p, CComBSTR(u"Brennic"), u"Filtered", u"TRUE");
        mmobj::SetAttribute(AddSub(notes, u"Copy").p, CComBSTR(u"Brennic"), u"GuidCopy", GuidOf(central));
        AddSub(Sub(notes, 1), u"Below a copy");
        // A topic the program wrote: its task's attributes, pen, link name, drawing and note ink.
        const CComPtr<ITask> task = this->AddTask(0, u"Written");
        task->put_PenWidth(5);
        task->SetHyperlink(CComBSTR(u"https://example.org"), CComBSTR(u"Example"), CComBSTR(u"q=1"));
        task->SetFontConverted(CComBSTR(u"Verdana"), 9, 0x00203040, 0x00405060, VARIANT_TRUE, VARIANT_FALSE,
                               VARIANT_TRUE, 200);
        CComPtr<ITaskNote> note;
        task->get_Note(&note);
        note->SetVectorGraphicsData(CComBSTR(u"VECTOR"));
        note->put_TabletDataNotes(CComBSTR(u"NOTEINK"));
        CComPtr<ITaskAttributes> attributes;
        task->get_Attributes(&attributes);
        attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Bo & <Co>"));
        Record written;
        written.LoadFromBrennic(CComBSTR(u"Brennic"), task);
        ASSERT_EQ(S_OK, written.SaveToMindManager(AddSub(central, u"").p));
        if constexpr (Version::attachments) {
            const std::string file = this->PathOf("report.txt");
            std::ofstream(file) << "report";
            CComPtr<IMmAttachments> files;
            ASSERT_EQ(S_OK, Sub(central, 1)->get_Attachments(&files));
            CComPtr<IMmAttachment> added;
            ASSERT_EQ(S_OK, files->Add(CComBSTR(bn::com::utf8ToUtf16(file)), &added));
        }
    }

    // What reading each topic of the open maps one call at a time gives, as a tree of its own.
    CComPtr<ITaskList> ReadOneByOne(const std::vector<CComPtr<Topic>>& tops, bool asFiles = false)
    {
        EXPECT_EQ(S_OK, bn::com::createObject(&reference));
        CComPtr<ITaskList> roots;
        reference->Tree()->get_RootTasks(&roots);
        const std::function<void(Topic*, ITaskList*, LONG)> read = [&](Topic* topic, ITaskList* list, LONG index) {
            Record record;
            record.copies = &copies;
            record.LoadFromMindManager(CComBSTR(u"Brennic"), topic, index);
            record.attachmentsAsFiles = asFiles;
            CComPtr<ITask> task;
            ASSERT_EQ(S_OK, list->Add(-1, nullptr, &task));
            record.SaveToBrennic(task);
            CComPtr<ITaskList> subtasks;
            task->get_Subtasks(&subtasks);
            for (LONG i = 1; i <= SubCount(topic); ++i)
                read(Sub(topic, i).p, subtasks, i - 1);
        };
        for (const auto& top : tops)
            read(top.p, roots, -1);
        return roots;
    }
    std::vector<CComPtr<Topic>> Centrals()
    {
        std::vector<CComPtr<Topic>> centrals;
        for (LONG i = 1; i <= this->MapCount(); ++i)
            centrals.push_back(Central(this->MapAt(i)));
        return centrals;
    }

    // Every task of `imported` holds what its counterpart in `expected` holds, all the way down.
    void ExpectSameTasks(ITaskList* imported, ITaskList* expected, const std::string& where = "")
    {
        LONG count = 0, expectedCount = 0;
        imported->get_Count(&count);
        expected->get_Count(&expectedCount);
        ASSERT_EQ(expectedCount, count) << where;
        for (LONG i = 0; i < count; ++i) {
            CComPtr<ITask> got, want;
            imported->get_Tasks(i, &got);
            expected->get_Tasks(i, &want);
            const std::string at = where + "/" + NameOf(want);
            SCOPED_TRACE(at);
            Record a, b;
            a.LoadFromBrennic(CComBSTR(u"Brennic"), got);
            b.LoadFromBrennic(CComBSTR(u"Brennic"), want);
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.resources, a.resources);
            EXPECT_EQ(b.categories, a.categories);
            EXPECT_EQ(b.notes, a.notes);
            EXPECT_EQ(b.vectorData, a.vectorData);
            EXPECT_EQ(b.priority, a.priority);
            EXPECT_EQ(b.start, a.start);
            EXPECT_EQ(b.end, a.end);
            EXPECT_EQ(b.duration, a.duration);
            EXPECT_EQ(b.durationUnit, a.durationUnit);
            EXPECT_EQ(b.percentComplete, a.percentComplete);
            EXPECT_EQ(b.penWidth, a.penWidth);
            EXPECT_EQ(b.hasHyperlink, a.hasHyperlink);
            EXPECT_EQ(b.hyperlink, a.hyperlink);
            EXPECT_EQ(b.hyperlinkName, a.hyperlinkName);
            EXPECT_EQ(b.hyperlinkArgs, a.hyperlinkArgs);
            EXPECT_EQ(b.fontName, a.fontName);
            EXPECT_EQ(b.fontHeight, a.fontHeight);
            EXPECT_EQ(b.backColor, a.backColor);
            EXPECT_EQ(b.foreColor, a.foreColor);
            EXPECT_EQ(b.alpha, a.alpha);
            EXPECT_EQ(b.bold, a.bold);
            EXPECT_EQ(b.italic, a.italic);
            EXPECT_EQ(b.underline, a.underline);
            EXPECT_EQ(b.strikeOut, a.strikeOut);
            EXPECT_EQ(b.isTablet, a.isTablet);
            EXPECT_EQ(b.tabletData, a.tabletData);
            EXPECT_EQ(b.noteInk, a.noteInk);
            EXPECT_EQ(Pairs(b.attributes), Pairs(a.attributes));
            EXPECT_EQ(AttachmentNames(want), AttachmentNames(got));
            CComPtr<ITaskList> gotBelow, wantBelow;
            got->get_Subtasks(&gotBelow);
            want->get_Subtasks(&wantBelow);
            ExpectSameTasks(gotBelow, wantBelow, at);
        }
    }
    static std::vector<std::u16string> Pairs(const AttributePairs& pairs)
    {
        std::vector<std::u16string> texts;
        for (const AttributePair& p : pairs)
            texts.push_back(p.name + u"=" + p.value);
        return texts;
    }
    static std::vector<std::string> AttachmentNames(ITask* task)
    {
        std::vector<std::string> names;
        CComPtr<IMMAttachments> records;
        LONG count = 0;
        if (SUCCEEDED(task->get_MMAttachments(&records)) && records) records->Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComBSTR name;
            LONG size = 0;
            DATE time = 0;
            if (SUCCEEDED(records->GetProperties(i, &name, &size, &time)))
                names.push_back(name.toUtf8() + " " + std::to_string(size) + " " + std::to_string(time));
        }
        count = 0;
        CComPtr<IAttachments> files;
        if (SUCCEEDED(task->get_Attachments(&files)) && files) files->Count(&count);
        names.push_back("files: " + std::to_string(count));
        return names;
    }

    CComPtr<HeadlessDocumentData> reference;
    TempAttachmentCopies copies;
};
TYPED_TEST_SUITE_P(MmImport);

TYPED_TEST_P(MmImport, EveryTaskHoldsWhatItsTopicReadAloneGives)
{
    this->OpenMap("rich.mmap", mm::testing::richArchive());
    for (const int schema : mm::testing::kSchemaVersions)
        this->OpenMap("v" + std::to_string(schema) + ".mmap", mm::testing::versionArchive(schema));
    this->AddTrickyMap();
    const auto tricky = this->MapAt(this->MapCount());
    const auto copy = Sub(Sub(Central(tricky), 3), 1);
    ASSERT_EQ("Copy", TextOf(copy));

    // In step with every map (a new adapter takes the switch), with fonts travelling and not; a
    // refresh reads the maps again.
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    const CComPtr<IBNAdapter> inStep = this->NewAdapter();
    ASSERT_EQ(S_OK, this->ConnectInStep(inStep)) << this->TakeErrorText();
    this->ExpectSameTasks(this->Roots(), this->ReadOneByOne(this->Centrals()));
    ExpectRichMapTasks(this->Root(0), false);
    EXPECT_EQ(GuidOf(copy), bn::com::utf8ToUtf16(Attribute(copy, u"GuidCopy"))) << "a copy gets its own GUID";
    EXPECT_EQ("TRUE", Attribute(Sub(copy, 1), u"Filtered")) << "passed down from a filtered parent";
    EXPECT_EQ(GuidOf(Sub(copy, 1)), bn::com::utf8ToUtf16(Attribute(Sub(copy, 1), u"GuidCopy")))
        << "a topic given two values in one import keeps both";
    CComPtr<ITask> labels = Child(this->Root(LONG(this->MapCount() - 1)), 0);
    CComBSTR categories;
    labels->get_Categories(&categories);
    EXPECT_EQ("b,a ,,c", categories.toUtf8());

    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", false));
    ASSERT_EQ(S_OK, inStep->Refresh(VARIANT_FALSE));
    this->ExpectSameTasks(this->Roots(), this->ReadOneByOne(this->Centrals()));
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", true));
    for (auto& [other, link] : this->others)
        link->DisconnectFromHostApp();

    // Send to of two topics of the tricky map: attachments as files.
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, tricky->get_Selection(&selection));
    selection->RemoveAll();
    selection->Add(Sub(Central(tricky), 2));
    selection->Add(Sub(Central(tricky), 1));
    tricky->Activate();
    ASSERT_TRUE(SUCCEEDED(this->SendTo())) << this->TakeErrorText();
    this->ExpectSameTasks(this->Roots(),
                          this->ReadOneByOne({Sub(Central(tricky), 2), Sub(Central(tricky), 1)}, true));
}

// Real maps that MindManager wrote, from a folder of your own (BN_REAL_MMAP_DIR): read in step in
// one call of each map's XML text, every task holds what its topic read alone gives.
TYPED_TEST_P(MmImport, RealMapsImportAsTheirTopicsReadAloneGive)
{
    const std::optional<std::vector<std::string>> maps = RealMapPaths();
    if (!maps) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    for (const std::string& path : *maps) {
        CComPtr<IDispatch> opened;
        // A map protected with a password does not open; the stand-in's own tests say why.
        if (FAILED(this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE,
                                         &opened)))
            this->TakeErrorText();
    }
    ASSERT_GT(this->MapCount(), 0) << "no map of BN_REAL_MMAP_DIR opened";
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    const CComPtr<IBNAdapter> inStep = this->NewAdapter();
    ASSERT_EQ(S_OK, this->ConnectInStep(inStep)) << this->TakeErrorText();
    this->ExpectSameTasks(this->Roots(), this->ReadOneByOne(this->Centrals()));
    for (auto& [other, link] : this->others)
        link->DisconnectFromHostApp();
}

REGISTER_TYPED_TEST_SUITE_P(MmImport, EveryTaskHoldsWhatItsTopicReadAloneGives, RealMapsImportAsTheirTopicsReadAloneGive);

} // namespace bn::test
