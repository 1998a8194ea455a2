#include "platform/xml/Dom.h"

#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string encode(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (char16_t c : u"\uFEFF" + std::u16string(text)) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

} // namespace

TEST(Dom, LoadsUtf16AndUtf8)
{
    const std::u16string doc16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u00E9\U0001F600\"/>";
    const std::string utf8 = "<r a=\"\xC3\xA9\xF0\x9F\x98\x80\"/>";
    for (const std::string& bytes : {encode(doc16, false), encode(doc16, true), utf8}) {
        pugi::xml_document doc;
        ASSERT_TRUE(bn::xml::load(doc, bytes.data(), bytes.size()));
        EXPECT_EQ(bn::xml::attribute(doc.child("r"), "a"), u"\u00E9\U0001F600");
        EXPECT_EQ(bn::xml::name(doc.first_child()), u"r");
    }
}

TEST(Dom, RefusesWhatIsNotADocument)
{
    for (const std::string bytes : {"", "<a><b></a>", "just text", "<a x=\"1></a>"}) {
        pugi::xml_document doc;
        EXPECT_FALSE(bn::xml::load(doc, bytes.data(), bytes.size())) << bytes;
    }
}

TEST(Dom, DoesNotExpandDeclaredEntities)
{
    const std::string bytes = "<!DOCTYPE r [<!ENTITY e \"boom\"><!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                              "<r a=\"&e;\">&x;&amp;&#65;</r>";
    pugi::xml_document doc;
    ASSERT_TRUE(bn::xml::load(doc, bytes.data(), bytes.size()));
    EXPECT_EQ(bn::xml::attribute(doc.child("r"), "a"), u"&e;");
    EXPECT_EQ(bn::xml::text(doc.child("r")), u"&x;&A");
}

TEST(Dom, TextAndAttributes)
{
    const std::string bytes = "<r>\n  <blank>  </blank>\n  <mixed>a<![CDATA[<b>]]><i>c</i>d</mixed>\n</r>";
    pugi::xml_document doc;
    ASSERT_TRUE(bn::xml::load(doc, bytes.data(), bytes.size()));
    const pugi::xml_node r = doc.child("r");
    EXPECT_EQ(bn::xml::text(r.child("blank")), u"  ");
    EXPECT_EQ(bn::xml::text(r.child("mixed")), u"a<b>cd");
    EXPECT_EQ(bn::xml::attribute(r, "missing"), u"");
    EXPECT_EQ(std::distance(r.children().begin(), r.children().end()), 2); // layout dropped
}

TEST(Dom, TextWalksNestedElementsInOrderAtAnyDepth)
{
    constexpr int depth = 200000; // far more than the stack would take one call per level
    std::string bytes = "<r>1<a>2<b>3<c/></b>4</a>5<d/>6";
    for (int i = 0; i < depth; ++i)
        bytes += "<e>";
    bytes += "7";
    for (int i = 0; i < depth; ++i)
        bytes += "</e>";
    bytes += "8<f>9</f></r>";
    pugi::xml_document doc;
    ASSERT_TRUE(bn::xml::load(doc, bytes.data(), bytes.size()));
    EXPECT_EQ(bn::xml::text(doc.child("r")), u"123456789");
    EXPECT_EQ(bn::xml::text(doc.child("r").child("a")), u"234");
}

TEST(Dom, LoadsFiles)
{
    const std::string dir = bn::test::makeTempDir("dom");
    const std::string path = dir + "/Params.xml";
    std::ofstream(path, std::ios::binary) << encode(u"<Root Language=\"English\"/>", false);
    pugi::xml_document doc;
    ASSERT_TRUE(bn::xml::loadFile(doc, path));
    EXPECT_EQ(bn::xml::attribute(doc.child("Root"), "Language"), u"English");
    EXPECT_FALSE(bn::xml::loadFile(doc, dir + "/missing.xml"));
}
