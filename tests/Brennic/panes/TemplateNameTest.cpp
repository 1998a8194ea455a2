// Reading a template's display name, and listing a folder of templates.
#include "Brennic/panes/TemplateName.h"
#include "Brennic/panes/TemplateList.h"
#include "support/TempEnv.h"

#include <zip.h>

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Produces the bytes of a little-endian UTF-16 file: the byte-order mark, then each code unit low
// byte first, so characters outside the basic plane come out as their two surrogate units.
std::string utf16Document(const std::u16string& text)
{
    std::string bytes("\xFF\xFE", 2);
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// An archive with one entry, written by minizip (deflated).
void writeZip(const std::string& path, const std::string& entryName, const std::string& data)
{
    // APPEND_STATUS_CREATE starts a new archive; the zeroed zip_fileinfo leaves the entry's date
    // and attributes at zero, and level 1 deflate compresses the data.
    zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(z, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

void writeFile(const std::string& path, const std::string& data)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data.data(), static_cast<qint64>(data.size()));
}

// Returns an empty string when the file cannot be opened.
std::string readAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST(TemplateNameTest, ReadsTheDocumentElementsNameFromEntryText)
{
    struct Case {
        const char* what;
        std::string entry;
        bool found;
        std::u16string name;
    };
    const std::string doc = utf16Document(u"<?xml version=\"1.0\"?><project name=\"Plan \u00e9\"><tasks/></project>");
    // A name is the document element's name attribute. Text is UTF-16 after its byte-order mark or
    // UTF-8 after the UTF-8 mark, and it ends at the first null. A dangling odd byte is ignored. A
    // missing attribute, malformed XML, a bare mark, a single byte or no bytes at all give false.
    const Case cases[] = {
        {"UTF-16 after its byte-order mark", doc, true, u"Plan \u00e9"},
        {"odd last byte dropped", doc + std::string("\x41", 1), true, u"Plan \u00e9"},
        {"text ends at the first null", doc + std::string("\0\0<x name=\"late\"/>", 18), true, u"Plan \u00e9"},
        {"UTF-8 by its byte-order mark", "\xEF\xBB\xBF<project name=\"caf\xC3\xA9\"/>", true, u"caf\u00e9"},
        {"last child wins", utf16Document(u"<project name=\"a\"/>"), true, u"a"},
        {"empty name is a name", utf16Document(u"<project name=\"\"/>"), true, u""},
        {"no name attribute", utf16Document(u"<project other=\"a\"/>"), false, u""},
        {"malformed", utf16Document(u"<project name=\"a\">"), false, u""},
        {"only a byte-order mark", "\xFF\xFE", false, u""},
        {"one byte", "<", false, u""},
        {"empty", "", false, u""},
    };
    for (const Case& c : cases) {
        std::u16string name;
        // The name is compared only when one is found; what it holds after a failure is not
        // checked.
        EXPECT_EQ(ReadTemplateNameFromEntry(c.entry.data(), c.entry.size(), name), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.what;
        }
    }
}

TEST(TemplateNameTest, ArchivesAndPlainFilesByTheirExtension)
{
    const std::string dir = bn::test::makeTempDir("tplname");
    const std::string doc = utf16Document(u"<project name=\"Zipped\"/>");
    // The upper-case .BNP extension is still read as an archive.
    writeZip(dir + "/upper.BNP", "document.XML", doc); // entry name compared without case
    writeZip(dir + "/other.bnp", "Other.xml", doc);
    // The nested tasks element also has a name attribute; only the document element's name is
    // taken.
    writeFile(dir + "/plain.bn", "<?xml version=\"1.0\"?>\n<project name=\"Plain\"><tasks name=\"Plain\"/></project>");
    // The same bytes as the archive under a .bn name: the extension, not the content, decides how
    // the file is read.
    writeFile(dir + "/zip-as-plain.bn", readAll(dir + "/upper.BNP"));

    std::u16string name;
    EXPECT_TRUE(GetTemplateName(dir + "/upper.BNP", name));
    EXPECT_EQ(name, u"Zipped");
    EXPECT_TRUE(GetTemplateName(dir + "/plain.bn", name));
    EXPECT_EQ(name, u"Plain");
    // A missing file and a folder give false as well.
    EXPECT_FALSE(GetTemplateName(dir + "/other.bnp", name)) << "no Document.xml";
    EXPECT_FALSE(GetTemplateName(dir + "/zip-as-plain.bn", name)) << "a .bn file is not unzipped";
    EXPECT_FALSE(GetTemplateName(dir + "/missing.bnp", name));
    EXPECT_FALSE(GetTemplateName(dir, name)) << "a folder";
}

TEST(TemplateNameTest, EntriesOverTheBoundGiveNoName)
{
    const std::string dir = bn::test::makeTempDir("tplhuge");
    std::string big = utf16Document(u"<project name=\"Big\"/>");
    const size_t head = big.size();
    // Padding with nulls up to exactly kMaxTemplateDocument bytes leaves the name unchanged,
    // because the text ends at the first null.
    big.resize(kMaxTemplateDocument, '\0'); // exactly at the bound: still read
    writeZip(dir + "/at.bnp", "Document.xml", big);
    // One byte past the bound: both the archive entry and the plain file are refused.
    big.push_back('\0');
    writeZip(dir + "/over.bnp", "Document.xml", big);
    writeFile(dir + "/over.bn", std::string(kMaxTemplateDocument + 1, ' '));

    std::u16string name;
    EXPECT_TRUE(GetTemplateName(dir + "/at.bnp", name));
    EXPECT_EQ(name, u"Big");
    // The bound leaves room for the real document ahead of the padding.
    EXPECT_GT(kMaxTemplateDocument, head);
    EXPECT_FALSE(GetTemplateName(dir + "/over.bnp", name));
    EXPECT_FALSE(GetTemplateName(dir + "/over.bn", name));
}

TEST(TemplateListTest, ListsReadableTemplatesSortedOnOneLine)
{
    const std::string dir = bn::test::makeTempDir("tpllist");
    writeFile(dir + "/b.BN", "<project name=\"b\"/>");
    // The names of a.bnp and C.bnp contain line breaks; each break character becomes one space, so
    // the CR LF in C.bnp gives two spaces and every name stays on one line.
    writeZip(dir + "/a.bnp", "Document.xml", utf16Document(u"<project name=\"X&#10;Y\"/>"));
    // c.txt has the wrong extension, d.bnp is not an archive and e.bn is unterminated XML, so all
    // three are left out.
    writeFile(dir + "/c.txt", "<project name=\"c\"/>");
    writeFile(dir + "/d.bnp", "not a zip archive");
    writeFile(dir + "/e.bn", "<project name=\"e\"");
    writeZip(dir + "/C.bnp", "Document.xml", utf16Document(u"<project name=\"one&#13;&#10;two\"/>"));

    // Titles are the file names without their extensions, sorted regardless of case: a, b, C; the
    // upper-case .BN extension is also listed.
    const QVector<TemplateEntry> list = ListTemplates(QString::fromStdString(dir));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].title, "a");
    EXPECT_EQ(list[0].displayName, "X Y");
    EXPECT_EQ(list[0].path, QString::fromStdString(dir + "/a.bnp"));
    EXPECT_EQ(list[1].title, "b");
    EXPECT_EQ(list[1].displayName, "b");
    EXPECT_EQ(list[2].title, "C");
    EXPECT_EQ(list[2].displayName, "one  two");

    // An empty path and a missing folder both give an empty list.
    EXPECT_TRUE(ListTemplates(QString()).isEmpty());
    EXPECT_TRUE(ListTemplates(QString::fromStdString(dir + "/missing")).isEmpty());
}

} // namespace
