// What a saved document holds, read from the file itself: the containers, the encoding, the
// elements and attributes in their order, and the attachment entries.
#include "AdapterFixture.h"
#include "ZipLayout.h"

#include "Addapters/xml/CDocumentFile.h"
#include "platform/com/Guid.h"
#include "platform/xml/Dom.h"
#include "platform/zip/ZipReader.h"

#include <regex>

using bn::com::CComBSTR;

namespace bn::test
{
namespace
{

std::vector<std::string> attributeNames(const pugi::xml_node& node)
{
    std::vector<std::string> names;
    for (const pugi::xml_attribute a : node.attributes())
        names.emplace_back(a.name());
    return names;
}

std::vector<std::string> childNames(const pugi::xml_node& node)
{
    std::vector<std::string> names;
    for (const pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element) names.emplace_back(c.name());
    return names;
}

class DocumentFormat : public AdapterTest
{
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        writeText(PathOf("a.txt"), "first attachment");
        writeText(PathOf("b.txt"), "second attachment");
        Build(R"({"properties": {"name": "N", "subject": "S", "author": "A", "company": "C", "category": "G",
                                 "manager": "M", "keywords": "K", "description": "D"},
                  "tasks": [{"name": "with", "note": {"rtf": "{\\rtf1 x}"},
                             "attributes": [["b", "2"], ["a", "1"]],
                             "attachments": [{"name": "a.txt", "file": "a.txt", "time": 38718.75},
                                             {"name": "b.txt", "file": "b.txt"}],
                             "subtasks": [{"name": "child", "attachments": [{"name": "c", "file": "a.txt"}]}]},
                            {"name": "without"}]})");
    }

    // The entries of the archive in file order, and its Document.xml parsed.
    std::vector<std::string> Entries(const std::string& path)
    {
        std::vector<std::string> names;
        for (const ZipCentralRecord& r : readLayout(readBytes(path)).central)
            names.push_back(r.name);
        return names;
    }
};

TEST_F(DocumentFormat, ArchiveHoldsAttachmentsFirstAndTheDocumentLast)
{
    ASSERT_EQ(S_OK, Save(PathOf("map.bnp")));
    const std::vector<std::string> entries = Entries(PathOf("map.bnp"));
    ASSERT_EQ(4u, entries.size());
    const std::regex stored(R"(bn_attachments/\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(std::regex_match(entries[i], stored)) << entries[i];
    EXPECT_EQ("Document.xml", entries[3]);

    // The document entry is exactly the bare file's bytes, apart from the stored names.
    bn::zip::ZipReader zip;
    ASSERT_EQ(bn::zip::Error::None, zip.open(PathOf("map.bnp")));
    std::vector<char> document;
    ASSERT_EQ(bn::zip::Error::None, zip.extract("Document.xml", 1 << 20, document));
    ASSERT_GE(document.size(), 2u);
    EXPECT_EQ('\xFF', document[0]);
    EXPECT_EQ('\xFE', document[1]);
    ASSERT_EQ(S_OK, Save(PathOf("map.bn")));
    const std::vector<char> bare = readBytes(PathOf("map.bn"));
    EXPECT_EQ(bare.size(), document.size());

    // Every save names the attachments anew.
    ASSERT_EQ(S_OK, Save(PathOf("again.bnp")));
    const std::vector<std::string> again = Entries(PathOf("again.bnp"));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(entries[i], again[i]);
}

TEST_F(DocumentFormat, ElementsAndAttributesInTheirOrder)
{
    ASSERT_EQ(S_OK, Save(PathOf("map.bnp")));
    CDocumentFile file;
    ASSERT_TRUE(file.Open(bn::com::utf8ToUtf16(PathOf("map.bnp"))));
    const pugi::xml_node project = file.Document().child("project");
    ASSERT_TRUE(project);
    const std::vector<std::string> properties{"name",     "subject", "author",  "company",
                                              "category", "manager", "keywords"};
    EXPECT_EQ(properties, attributeNames(project));
    EXPECT_EQ((std::vector<std::string>{"description", "tasks"}), childNames(project));
    EXPECT_EQ("D", std::string(project.child("description").text().get()));
    const pugi::xml_node tasks = project.child("tasks");
    EXPECT_EQ(properties, attributeNames(tasks));
    for (const std::string& p : properties)
        EXPECT_STREQ(project.attribute(p.c_str()).value(), tasks.attribute(p.c_str()).value()) << p;

    const pugi::xml_node with = tasks.first_child();
    const std::vector<std::string> topicAttributes{"is_expanded",
                                                   "id",
                                                   "name",
                                                   "priority",
                                                   "start",
                                                   "end",
                                                   "duration",
                                                   "duration-unit",
                                                   "complete",
                                                   "FontName",
                                                   "FontHeight",
                                                   "FontAlpha",
                                                   "BackColor",
                                                   "ForeColor",
                                                   "Bold",
                                                   "Italic",
                                                   "StrikeOut",
                                                   "Underline",
                                                   "IsTablet",
                                                   "TabletData",
                                                   "penwidth",
                                                   "Hyperlink",
                                                   "HyperlinkName",
                                                   "HyperlinkArgs",
                                                   "TabletDataNote",
                                                   "TabletTextColor",
                                                   "TabletFillColor",
                                                   "TabletPenWidth",
                                                   "Resources",
                                                   "Categories",
                                                   "tasklocked",
                                                   "tasknoteslocked",
                                                   "lockPassword"};
    EXPECT_EQ(topicAttributes, attributeNames(with));
    EXPECT_EQ((std::vector<std::string>{"attachments", "notes", "attributes", "attributes", "task"}), childNames(with));
    EXPECT_EQ("a", std::string(with.child("attributes").attribute("name").value())) << "in name order";
    const pugi::xml_node attachment = with.child("attachments").first_child();
    EXPECT_EQ((std::vector<std::string>{"file_name", "attachment_name", "attachment_time_modified"}),
              attributeNames(attachment));
    EXPECT_STREQ("01.01.2006 18:00", attachment.attribute("attachment_time_modified").value());
    EXPECT_STREQ("30.12.1899 00:00", attachment.next_sibling().attribute("attachment_time_modified").value());

    // A topic with neither notes nor attachments still has all attributes and an empty notes element.
    const pugi::xml_node without = with.next_sibling();
    EXPECT_EQ(topicAttributes, attributeNames(without));
    EXPECT_EQ((std::vector<std::string>{"notes"}), childNames(without));
    EXPECT_EQ((std::vector<std::string>{"vector_data", "notes_rtf_color"}), attributeNames(without.child("notes")));
    EXPECT_STREQ("16777215", without.child("notes").attribute("notes_rtf_color").value());
    EXPECT_STREQ("30/12/1899", without.attribute("start").value());
    EXPECT_STREQ("1", without.attribute("is_expanded").value());
    EXPECT_STREQ("-1", without.attribute("complete").value());
}

TEST_F(DocumentFormat, BareDocumentsNameAttachmentsButHoldNoBytes)
{
    for (const char* name : {"map.bn", "map.xml", "map.BNP.bak"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(S_OK, Save(PathOf(name)));
        const std::vector<char> bytes = readBytes(PathOf(name));
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ('\xFF', bytes[0]) << "UTF-16LE with its byte-order mark";
        EXPECT_EQ('\xFE', bytes[1]);
        CDocumentFile file;
        ASSERT_TRUE(file.Open(bn::com::utf8ToUtf16(PathOf(name))));
        EXPECT_FALSE(file.IsZipped());
        EXPECT_TRUE(
            file.Document().child("project").child("tasks").child("task").child("attachments").child("attachment"));
        const std::string dump = DumpOfFile(PathOf(name));
        EXPECT_NE(std::string::npos, dump.find("\"attachments\": []"));
        EXPECT_EQ(std::string::npos, dump.find("\"sha256\""));
    }
    // The container follows the name, whatever the case of its last three letters.
    ASSERT_EQ(S_OK, Save(PathOf("upper.BNP")));
    EXPECT_EQ(4u, Entries(PathOf("upper.BNP")).size());
}

TEST_F(DocumentFormat, EveryTopicReadGetsANewId)
{
    ASSERT_EQ(S_OK, Save(PathOf("ids.bn")));
    LONG firstId = 0;
    Root(0)->get_ID(&firstId);
    // Reading the file into the same tree: the stored ids are taken, so new ones must come.
    ASSERT_EQ(S_OK, Open(PathOf("ids.bn")));
    LONG count = 0, total = 0;
    Roots()->get_Count(&count);
    host->Tree()->get_CountTasks(&total);
    EXPECT_EQ(4, count);
    EXPECT_EQ(6, total) << "six topics with six different ids";
    LONG copyId = 0;
    Root(2)->get_ID(&copyId);
    EXPECT_NE(firstId, copyId);
}

} // namespace
} // namespace bn::test
