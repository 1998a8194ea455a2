// A topic's notes between MindManager and the program, with the adapter in step with the stand-in's
// model of one version in this process: a map file opened in MindManager, the program's note as it
// holds it and as the notes pane reports an edit of it, and the map saved in MindManager.
#pragma once
#include "Addapters/mmcommon/MmStandInTest.h"

#include "standins/mindmanager/NotePictureFixtures.h"
#include "support/QtApp.h"

namespace bn::test
{

template <class Version> class MmNotesTest : public MmStandInTest<Version>
{
  protected:
    using Document = typename Version::Document;

    void SetUp() override
    {
        qtApp();
        MmStandInTest<Version>::SetUp();
    }
    CComPtr<Document> Open(const std::string& name, const std::vector<mm::testing::ZipItem>& archive)
    {
        const std::string path = this->PathOf(name);
        EXPECT_TRUE(mm::testing::writeZip(path, archive));
        CComPtr<IDispatch> opened;
        EXPECT_EQ(S_OK, this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE,
                                              &opened))
            << this->TakeErrorText();
        return mmobj::As<Document>(opened);
    }
    static std::u16string NotesOf(ITask* task)
    {
        CComPtr<ITaskNote> note;
        CComBSTR rtf;
        if (SUCCEEDED(task->get_Note(&note)) && note) note->get_Notes(&rtf);
        return std::u16string(rtf.view());
    }
    // The note edited in the program, as the notes pane reports it.
    void SetNotes(ITask* task, const std::u16string& rtf)
    {
        CComPtr<ITaskNote> note;
        ASSERT_EQ(S_OK, task->get_Note(&note));
        ASSERT_EQ(S_OK, note->put_Notes(CComBSTR(rtf)));
        task->AddModifyMask(BNUpdateRTF);
        ASSERT_EQ(S_OK, this->adapter->TaskUpdate(IdOf(task)));
    }
    // The map saved in MindManager under `name`: its path.
    std::string SaveAs(Document* map, const std::string& name)
    {
        const std::string path = this->PathOf(name);
        EXPECT_EQ(S_OK, map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(path)), 0)) << this->TakeErrorText();
        return path;
    }
    static std::string NotesGroupOf(const std::string& path)
    {
        const std::string xml = mm::testing::archiveEntry(path, "Document.xml").value_or("");
        const size_t begin = xml.find("<ap:NotesGroup>"), end = xml.find("</ap:NotesGroup>");
        return begin == std::string::npos || end == std::string::npos ? "" : xml.substr(begin, end - begin);
    }
};

} // namespace bn::test
