/*
 * Tests the pugixml helpers that take UTF-16 names and values. GetNodeAttribute returns the
 * decoded value, and gives an empty but non-null string for a missing attribute or a null node.
 * SetNodeAttribute adds or replaces attributes on elements only. AppendChildElement puts new
 * elements in the "Parameters" namespace and declares it only where the parent is not already in
 * it.
 */
#include "common/AppendChildElement.h"
#include "common/GetNodeAttribute.h"
#include "common/SetNodeAttribute.h"
#include "common/TextToULong.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {
// Raw output without a declaration, so the expected strings compare character for character.
std::string save(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}
} // namespace

TEST(XmlNode, GetNodeAttribute)
{
    pugi::xml_document doc;
    // The name holds a character reference and an escaped ampersand, and both are decoded on
    // reading; the id has a leading space.
    ASSERT_TRUE(doc.load_string(R"(<task id=" 12" name="Gr&#252;n &amp; blau" empty=""/>)"));
    const pugi::xml_node task = doc.first_child();
    EXPECT_EQ(GetNodeAttribute(task, u"name").view(), u"Gr\u00fcn & blau");
    EXPECT_EQ(GetNodeAttribute(task, u"Name").view(), u"");  // names are case-sensitive
    for (const char16_t* name : {u"empty", u"missing"}) {
        const auto value = GetNodeAttribute(task, name);
        EXPECT_FALSE(!value);  // an empty string, not null
        EXPECT_EQ(value.Length(), 0u);
    }
    EXPECT_EQ(GetNodeAttribute(pugi::xml_node(), u"id").Length(), 0u);

    // The readers' idiom: a missing id reads as 0.
    LONG id = -1;
    // TextToULong reads " 12" as 12, and for the empty string of a missing attribute it writes 0
    // rather than leaving -1.
    TextToULong(GetNodeAttribute(task, u"id"), &id);
    EXPECT_EQ(id, 12);
    id = -1;
    TextToULong(GetNodeAttribute(task, u"nothing"), &id);
    EXPECT_EQ(id, 0);
}

TEST(XmlNode, SetNodeAttributeAddsOrReplaces)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<File a="1" FilePath="old"/>)"));
    pugi::xml_node file = doc.first_child();
    EXPECT_TRUE(SetNodeAttribute(file, u"FilePath", u"/home/u/Map \"A\" & <B>.bnp"));
    EXPECT_TRUE(SetNodeAttribute(file, u"New", u""));
    // On saving, only the quote, the ampersand and the less-than sign are escaped. The replaced
    // attribute keeps its place, and the new one is written even though it is empty.
    EXPECT_EQ(save(doc), R"(<File a="1" FilePath="/home/u/Map &quot;A&quot; &amp; &lt;B>.bnp" New=""/>)");
    EXPECT_EQ(GetNodeAttribute(file, u"FilePath").view(), u"/home/u/Map \"A\" & <B>.bnp");

    EXPECT_FALSE(SetNodeAttribute(file, u"", u"x"));
    EXPECT_FALSE(SetNodeAttribute(doc, u"x", u"y"));  // the document is no element
    EXPECT_FALSE(SetNodeAttribute(pugi::xml_node(), u"x", u"y"));
}

TEST(XmlNode, AppendChildElementInParametersNamespace)
{
    // The alarm file list: root and entries all in the namespace "Parameters", declared once.
    pugi::xml_document doc;
    pugi::xml_node root = AppendChildElement(doc, u"File");
    ASSERT_TRUE(root);
    for (const char16_t* path : {u"/a.bnp", u"/b c.bnp"}) {
        pugi::xml_node entry = AppendChildElement(root, u"File");
        ASSERT_TRUE(entry);
        EXPECT_TRUE(SetNodeAttribute(entry, u"FilePath", path));
    }
    EXPECT_EQ(save(doc), R"(<File xmlns="Parameters"><File FilePath="/a.bnp"/><File FilePath="/b c.bnp"/></File>)");
    EXPECT_EQ(root.last_child().attribute("FilePath").as_string(), std::string("/b c.bnp"));  // appended last

    // Under an element of another namespace the new element declares its own.
    pugi::xml_document other;
    ASSERT_TRUE(other.load_string(R"(<r xmlns="urn:x"><k/></r>)"));
    AppendChildElement(other.first_child().first_child(), u"Level1");
    EXPECT_EQ(save(other), R"(<r xmlns="urn:x"><k><Level1 xmlns="Parameters"/></k></r>)");

    // A null parent and an empty name both give a null node.
    EXPECT_FALSE(AppendChildElement(pugi::xml_node(), u"File"));
    EXPECT_FALSE(AppendChildElement(root, u""));
}
