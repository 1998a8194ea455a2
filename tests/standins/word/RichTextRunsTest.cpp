// A note's rich text inserted into the word processor's document and saved: its tables arrive as
// tables, with their merged and filled cells, and its links as hyperlinks, to outside targets and to
// places in the document, between the text around them.
#include "standins/word/DocxFile.h"
#include "standins/word/RichTextRuns.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace bn::standins::word;

namespace
{

std::string partOf(const WordDocument& document, const std::string& name)
{
    for (const DocxPart& part : docxParts(document))
        if (part.name == name) return part.bytes;
    ADD_FAILURE() << "no part " << name;
    return {};
}

TEST(RichTextRuns, NoteTablesAndLinksArriveAsTablesAndHyperlinks)
{
    bn::test::qtApp();
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}before "
        "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/a?b=1&c\"}}{\\fldrslt{\\ul out}}} and "
        "{\\field{\\*\\fldinst{HYPERLINK \"#there\"}}{\\fldrslt{in}}}\\par"
        "\\trowd\\clcbpat1\\cellx2000\\cellx4000\\cellx6000\\intbl a1\\cell a2\\cell a3\\cell\\row"
        "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000\\intbl b12\\cell\\cell b3\\cell\\row"
        "\\pard after\\par}";
    std::vector<Paragraph> paragraphs;
    QString error;
    ASSERT_TRUE(paragraphsOfRichText(rtf, paragraphs, error)) << error.toStdString();

    WordDocument document;
    document.typeText(u"typed");
    document.insertParagraphs(std::move(paragraphs));
    document.typeText(u" end");

    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(partOf(document, "word/document.xml").c_str()));
    const pugi::xml_node body = xml.child("w:document").child("w:body");
    std::vector<std::string> blocks;
    for (const pugi::xml_node& n : body.children())
        blocks.push_back(n.name());
    EXPECT_EQ(blocks, (std::vector<std::string>{"w:p", "w:tbl", "w:p", "w:sectPr"}));

    auto text = [&](const char* path) { return std::string(body.select_node(path).node().text().get()); };
    // The typed text and the note's first paragraph share a paragraph; the link keeps its place.
    pugi::xpath_query first("string(w:p[1])");
    EXPECT_EQ(first.evaluate_string(body), "typedbefore out and in");
    const pugi::xml_node outside = body.select_node("w:p[1]/w:hyperlink[@r:id]").node();
    ASSERT_TRUE(outside);
    EXPECT_EQ(pugi::xpath_query("string(.)").evaluate_string(outside), "out");
    EXPECT_EQ(text("w:p[1]/w:hyperlink[@w:anchor='there']/w:r/w:t"), "in");

    const pugi::xml_node table = body.child("w:tbl");
    ASSERT_TRUE(table);
    EXPECT_EQ(table.select_nodes("w:tblGrid/w:gridCol").size(), 3u);
    EXPECT_EQ(table.select_nodes("w:tr").size(), 2u);
    EXPECT_EQ(pugi::xpath_query("string(w:tr[1])").evaluate_string(table), "a1a2a3");
    EXPECT_EQ(std::string(table.select_node("w:tr[1]/w:tc[1]/w:tcPr/w:shd").node().attribute("w:fill").value()),
              "FF0000");
    EXPECT_EQ(table.select_nodes("w:tr[2]/w:tc").size(), 2u) << "the merged cells are one";
    EXPECT_EQ(std::string(table.select_node("w:tr[2]/w:tc[1]/w:tcPr/w:gridSpan").node().attribute("w:val").value()),
              "2");
    EXPECT_EQ(pugi::xpath_query("string(w:tr[2])").evaluate_string(table), "b12b3");
    EXPECT_EQ(pugi::xpath_query("string(w:p[2])").evaluate_string(body), "after end");

    // The outside link's target is a relationship of its own, outside the package.
    pugi::xml_document relationships;
    ASSERT_TRUE(relationships.load_string(partOf(document, "word/_rels/document.xml.rels").c_str()));
    const std::string id = outside.attribute("r:id").value();
    const pugi::xml_node target =
        relationships.child("Relationships").find_child_by_attribute("Relationship", "Id", id.c_str());
    EXPECT_EQ(std::string(target.attribute("Target").value()), "https://example.com/a?b=1&c");
    EXPECT_EQ(std::string(target.attribute("TargetMode").value()), "External");
}

} // namespace
