// Files that are no QDX document, or are built to hurt: each is refused whole, with the reason as
// error information, before the map changes or a progress window shows; the ones that are valid
// however odd are read without harm.
#include "QdxFixture.h"

#include "Addapters/qdx/CQDXReader.h"
#include "common/MaxTaskDepth.h"
#include "platform/com/Bstr.h"

#include <filesystem>
#include <fstream>

using bn::com::CComBSTR;

namespace bn::test
{
namespace
{

std::string nested(const std::string& element, int depth, const std::string& attributes = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<" + element + attributes + ">";
    for (int i = 0; i < depth; ++i)
        text += "</" + element + ">";
    return text;
}

class QdxHostile : public QdxTest
{
  protected:
    void SetUp() override
    {
        QdxTest::SetUp();
        ASSERT_EQ(S_OK, OpenText(qdxDocument("<branch text=\"kept\"/>")));
        before = Dump();
        host->ClearRecorded();
    }

    void ExpectRefused(const std::string& path, const std::string& reason)
    {
        EXPECT_EQ(E_FAIL, Open(path));
        EXPECT_NE(std::string::npos, TakeErrorText().find(reason));
        EXPECT_EQ(before, Dump());
        EXPECT_TRUE(host->Recorded().showProgress.empty());
    }

    std::string before;
};

TEST_F(QdxHostile, RefusedFiles)
{
    std::string manyBranches;
    for (LONG i = 0; i < CQDXReader::MaxTopics; ++i)
        manyBranches += "<branch/>";
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "not well-formed"},
        {"not XML", "QDX\x01\x02 just bytes", "not well-formed"},
        {"unclosed", "<branch text=\"a\"><branch>", "not well-formed"},
        {"a declaration only", "<?xml version=\"1.0\"?><!-- nothing -->", "not well-formed"},
        {"branches too deep", nested("branch", MaxTaskDepth + 1), "nested too deeply"},
        // With the one topic already in the map, a document of MaxTopics branches has no room.
        {"too many topics", qdxDocument(manyBranches), "more topics"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(Write(c.text), c.reason);
    }
}

TEST_F(QdxHostile, RefusedPaths)
{
    std::filesystem::create_directory(PathOf("folder.qdx"));
    ExpectRefused(PathOf("folder.qdx"), "cannot be read");
    ExpectRefused(PathOf("missing.qdx"), "cannot be read");
    // Only the size is looked at: the file is sparse and never read.
    std::filesystem::resize_file(Write("<branch/>", "big.qdx"), CQDXReader::MaxFileSize + 1);
    ExpectRefused(PathOf("big.qdx"), "too large");
}

TEST_F(QdxHostile, OddButValidDocumentsAreRead)
{
    // Branches exactly as deep as the model takes topics.
    Clear();
    ASSERT_EQ(S_OK, OpenText(nested("branch", MaxTaskDepth, " text=\"x\"")));
    LONG count = 0;
    host->Tree()->get_CountTasks(&count);
    EXPECT_EQ(MaxTaskDepth, count);

    // Other elements nested far deeper than the stack would allow a recursive walk: skipped whole.
    Clear();
    ASSERT_EQ(S_OK, OpenText(qdxDocument(nested("deep", 200000) + "<branch text=\"after\"/>")));
    ASSERT_EQ(1, CountOf(Root(0)));
    EXPECT_EQ("after", nameOf(Child(Root(0), 0)));

    // An 8 MB caption and 10,000 attributes on one branch.
    Clear();
    std::string attributes;
    for (int i = 0; i < 10000; ++i)
        attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    const std::string caption(8 << 20, 'c');
    ASSERT_EQ(S_OK, OpenText(qdxDocument("<branch" + attributes + " priority=\"4\"/>", "text=\"" + caption + "\"")));
    EXPECT_EQ(caption.size(), nameOf(Root(0)).size());
    BNPriority priority = prNone;
    Child(Root(0), 0)->get_Priority(&priority);
    EXPECT_EQ(pr4, priority);
}

// UTF-16 text with a byte-order mark, in either order.
std::string utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t c : u"\uFEFF" + std::u16string(text)) {
        const char high = char(c >> 8), low = char(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Bytes that are no characters of the document's encoding make it no well-formed document: refused
// whole, not read with a branch left out or a caption changed.
TEST_F(QdxHostile, BytesThatAreNoCharactersAreRefused)
{
    std::string branches;
    for (int i = 0; i < 39; ++i)
        branches += "<branch text=\"t" + std::to_string(i) + "\"/>";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a branch's name", qdxDocument(branches + "<branch\xFF text=\"lost\"/>")},
        {"a caption", qdxDocument("<branch text=\"a\xFE\xFF-b\"/>")},
        {"an overlong form", qdxDocument("<branch text=\"\xC0\xAF\"/>")},
        {"a surrogate in UTF-8", qdxDocument("<branch text=\"\xED\xA0\x80\"/>")},
        {"a character cut short, in a comment", qdxDocument("") + "<!-- \xE2\x82 -->"},
        {"a lone high surrogate in UTF-16", utf16Bytes(u"<branch text=\"a\xD800-b\"/>", false)},
        {"a lone low surrogate in UTF-16", utf16Bytes(u"<branch text=\"a\xDC00-b\"/>", true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(Write(c.text), "no characters of its encoding");
    }

    // Characters of every plane, in each encoding a document may come in, arrive as they were.
    const std::u16string caption = u"\u00E9\u20AC\U0001F600";
    const std::string utf8 = bn::com::utf16ToUtf8(caption);
    const struct {
        const char* what;
        std::string text;
        std::u16string expected;
    } valid[] = {
        {"UTF-8", qdxDocument("", "text=\"" + utf8 + "\""), caption},
        {"UTF-16LE", utf16Bytes(u"<branch text=\"" + caption + u"\"/>", false), caption},
        {"UTF-16BE", utf16Bytes(u"<branch text=\"" + caption + u"\"/>", true), caption},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><branch text=\"\xE9\xFF\"/>", u"\u00E9\u00FF"},
    };
    for (const auto& c : valid) {
        SCOPED_TRACE(c.what);
        Clear();
        ASSERT_EQ(S_OK, OpenText(c.text));
        EXPECT_EQ(bn::com::utf16ToUtf8(c.expected), nameOf(Root(0)));
    }
}

// A document type declaration is never acted on: neither an external entity nor one defined inline
// is expanded.
TEST_F(QdxHostile, EntitiesAreNotResolved)
{
    const std::string secret = Write("SECRET", "secret.txt");
    Clear();
    ASSERT_EQ(S_OK, OpenText("<?xml version=\"1.0\"?>\n<!DOCTYPE branch [\n"
                             "  <!ENTITY outside SYSTEM \"file://" +
                             secret +
                             "\">\n"
                             "  <!ENTITY inside \"expanded\">\n"
                             "  <!ENTITY % parameter SYSTEM \"http://127.0.0.1:9/evil.dtd\"> %parameter;\n"
                             "]>\n<branch text=\"a&outside;b&inside;c\"/>"));
    const std::string name = nameOf(Root(0));
    EXPECT_EQ(std::string::npos, name.find("SECRET"));
    EXPECT_EQ(std::string::npos, name.find("expanded"));
}

} // namespace
} // namespace bn::test
