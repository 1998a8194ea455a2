// Shared cases: pictures in a topic's notes between MindManager and the program, with the adapter in
// step with the stand-in's model in this process. The program's note holds each picture of the map
// with its bytes; refreshes without an edit leave the map's notes as they were; a note edited in the
// program keeps its pictures in the saved map (the <img>, ap:NotesData and the entry with the same
// bytes), and a picture deleted in the program goes from it. Included by one file of each adapter's
// test program, which instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/MmNotesTest.h"

#include "standins/mindmanager/NotePictureFixtures.h"

namespace bn::test
{

template <class Version> class MmNotePictures : public MmNotesTest<Version>
{
};
TYPED_TEST_SUITE_P(MmNotePictures);

TYPED_TEST_P(MmNotePictures, PicturesReachTheProgramAndSurviveItsEdits)
{
    using namespace mm::testing;
    const std::string png = pictureFile("PNG", 12, 8, Qt::red), jpeg = pictureFile("JPEG", 10, 6, Qt::blue);
    const auto map = this->Open("album.mmap", notePicturesArchive({png, jpeg}));
    ASSERT_TRUE(map);
    const std::string asRead = this->NotesGroupOf(this->PathOf("album.mmap"));
    ASSERT_EQ(S_OK, this->ConnectInStep()) << this->TakeErrorText();
    EXPECT_EQ((std::vector<std::string>{png, jpeg}), rtfPictures(this->NotesOf(Child(this->Root(0), 0))))
        << "the program's note holds both pictures with their bytes";

    // Refreshed both ways with no edit between: the map's notes stay as the file held them.
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_FALSE));
    EXPECT_EQ(asRead, this->NotesGroupOf(this->SaveAs(map, "refreshed.mmap")));

    // The note's text edited in the program: both pictures stay, under their entries and bytes.
    const CComPtr<ITask> shot = Child(this->Root(0), 0);
    ASSERT_EQ(2u, rtfPictures(this->NotesOf(shot)).size());
    this->SetNotes(shot, editedRtf(this->NotesOf(shot), u" and more"));
    const std::string edited = this->SaveAs(map, "edited.mmap");
    const std::string notes = this->NotesGroupOf(edited);
    EXPECT_NE(std::string::npos, notes.find("and more")) << notes;
    for (size_t i = 0; i < 2; ++i) {
        const std::string uri = "mmnotes://" + std::to_string(i) + ".png";
        EXPECT_NE(std::string::npos, notes.find("<img src=\"" + uri + "\"/>")) << notes;
        EXPECT_NE(std::string::npos, notes.find("ImageUri=\"" + uri + "\"><cor:Uri xsi:nil=\"false\">mmarch://" +
                                                notePictureEntry(i) + "<"))
            << notes;
    }
    EXPECT_EQ(png, archiveEntry(edited, notePictureEntry(0)));
    EXPECT_EQ(jpeg, archiveEntry(edited, notePictureEntry(1)));

    // The JPEG deleted in the program: its picture, its ap:NotesData and its entry go.
    this->SetNotes(shot, editedRtf(this->NotesOf(shot), u"", {1}));
    const std::string removed = this->SaveAs(map, "removed.mmap");
    const std::string after = this->NotesGroupOf(removed);
    EXPECT_EQ(std::string::npos, after.find("mmnotes://1.png")) << after;
    EXPECT_EQ(std::nullopt, archiveEntry(removed, notePictureEntry(1)));
    EXPECT_EQ(png, archiveEntry(removed, notePictureEntry(0)));
    EXPECT_EQ(std::vector<std::string>{png}, rtfPictures(this->NotesOf(shot)));
}

REGISTER_TYPED_TEST_SUITE_P(MmNotePictures, PicturesReachTheProgramAndSurviveItsEdits);

} // namespace bn::test
