#include "Addapters/mmcommon/TopicXmlEntries.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

namespace
{

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// A topic as MindManager gives its XML text: two attachments (the second without an entry), notes that
// show one picture twice and another once, and a picture the notes no longer show.
const std::u16string kTopic =
    u"<ap:Topic OId=\"AQEBAQEBAQEBAQEBAQEBAQ==\" xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
    u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\"><ap:Text PlainText=\"T\"/>"
    u"<ap:NotesGroup><ap:NotesXhtmlData><html xmlns=\"http://www.w3.org/1999/xhtml\"><p><img src=\"mmnotes://1.png\"/>"
    u"<!-- <img src=\"mmnotes://9.png\"/> --></p><p a=\">\"><img alt='x>y' src=\"mmnotes://0.png\"/><imgx src=\"n\"/>"
    u"<img src=\"mmnotes://1.png\"/></p></html></ap:NotesXhtmlData>"
    u"<ap:NotesData ImageUri=\"mmnotes://0.png\"><cor:Uri xsi:nil=\"false\"> mmarch://bin/ZERO.bin "
    u"</cor:Uri></ap:NotesData>"
    u"<ap:NotesData ImageUri=\"mmnotes://1.png\"><cor:Uri>mmarch://bin/ONE.bin</cor:Uri></ap:NotesData>"
    u"<ap:NotesData ImageUri=\"mmnotes://2.png\"><cor:Uri>mmarch://bin/TWO.bin</cor:Uri></ap:NotesData>"
    u"</ap:NotesGroup><ap:AttachmentGroup>"
    u"<ap:AttachmentData FileName=\"a &amp; b.txt\"><cor:Uri>mmarch://bin/A.bin</cor:Uri></ap:AttachmentData>"
    u"<ap:AttachmentData FileName=\"lost.txt\"><cor:Uri/></ap:AttachmentData>"
    u"<ap:Permissions/></ap:AttachmentGroup></ap:Topic>";

TEST(TopicXmlEntries, ReadsTheEntriesOfAttachmentsAndNotePicturesAndWhatTheNotesShow)
{
    const auto entries = ReadTopicXmlEntries(kTopic);
    ASSERT_TRUE(entries);
    EXPECT_EQ((std::vector<std::u16string>{u"mmarch://bin/A.bin", u""}), entries->attachments);
    EXPECT_EQ((Pairs{{u"mmnotes://0.png", u"mmarch://bin/ZERO.bin"},
                     {u"mmnotes://1.png", u"mmarch://bin/ONE.bin"},
                     {u"mmnotes://2.png", u"mmarch://bin/TWO.bin"}}),
              entries->pictures);
    EXPECT_EQ((std::vector<std::u16string>{u"mmnotes://1.png", u"mmnotes://0.png"}), entries->shown);

    // Not one topic, or one whose prefixes name other namespaces (here or in a part of it): its
    // entries are not where these names say.
    std::u16string rebound = kTopic;
    rebound.insert(rebound.find(u"<ap:AttachmentGroup") + 19, u" xmlns:ap=\"urn:other\"");
    for (const std::u16string& other :
         {std::u16string(), std::u16string(u"<ap:Text/>"), std::u16string(u"<ap:Topic>"),
          std::u16string(u"<ap:Topic/><ap:Topic/>"), std::u16string(u"<ap:Topic xmlns:ap=\"urn:a\" xmlns:cor=\"urn:c\"/>"),
          rebound})
        EXPECT_FALSE(ReadTopicXmlEntries(other)) << bn::com::utf16ToUtf8(other);
}

TEST(TopicXmlEntries, EditsTheEntriesAndTheOIdAndNothingElse)
{
    TopicXmlEdits edits;
    edits.oid = u"AgICAgICAgICAgICAgICAg==";
    edits.attachments = {std::nullopt, u"mmarch://bin/NEW&.bin"};
    edits.pictures = {{u"mmnotes://1.png", u"mmarch://bin/N1.bin"}, {u"mmnotes://7.png", u"mmarch://bin/N7.bin"}};
    const auto edited = EditTopicXmlEntries(kTopic, edits);
    ASSERT_TRUE(edited);
    std::u16string expected = kTopic;
    const auto replace = [&](std::u16string_view from, std::u16string_view to) {
        const size_t at = expected.find(from);
        ASSERT_NE(std::u16string::npos, at) << bn::com::utf16ToUtf8(from);
        expected.replace(at, from.size(), to);
    };
    replace(u"AQEBAQEBAQEBAQEBAQEBAQ==", u"AgICAgICAgICAgICAgICAg==");
    replace(u"<cor:Uri/>", u"<cor:Uri>mmarch://bin/NEW&amp;.bin</cor:Uri>");
    replace(u"mmarch://bin/ONE.bin", u"mmarch://bin/N1.bin");
    EXPECT_EQ(bn::com::utf16ToUtf8(expected), bn::com::utf16ToUtf8(*edited));
    EXPECT_EQ(bn::com::utf16ToUtf8(kTopic), bn::com::utf16ToUtf8(*EditTopicXmlEntries(kTopic, {})));
}

TEST(TopicXmlEntries, PicturesPairInTheOrderTheNotesShowThem)
{
    TopicXmlEntries before, after;
    before.shown = {u"mmnotes://b.png", u"mmnotes://a.png"};
    after.shown = {u"mmnotes://0.png", u"mmnotes://1.png"};
    after.pictures = {{u"mmnotes://1.png", u"mmarch://bin/1.bin"}, {u"mmnotes://0.png", u"mmarch://bin/0.bin"}};
    EXPECT_EQ((Pairs{{u"mmnotes://b.png", u"mmarch://bin/0.bin"}, {u"mmnotes://a.png", u"mmarch://bin/1.bin"}}),
              PairPictureEntries(before, after));
    after.shown.pop_back();
    EXPECT_EQ(Pairs{}, PairPictureEntries(before, after)) << "not as many: nothing is paired";
}

} // namespace
