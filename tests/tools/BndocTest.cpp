// bndoc end to end: it registers nothing itself, so the test registers BNXmlAdapter.so with
// bnregsvr into its own registry, then builds, dumps and converts documents through it.
#include "support/FakePlugins.h"
#include "support/Processes.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"
#include "platform/com/Bstr.h"
#include "platform/registry/Key.h"
#if BN_HAVE_MINDMANAGER
#include "standins/mindmanager/MapFixtures.h"
#include "standins/mindmanager/NotePictureFixtures.h"
#endif

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

QJsonObject parse(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_TRUE(document.isObject()) << error.errorString().toStdString() << "\n" << text;
    return document.object();
}

constexpr const char* kMap = R"({
  "properties": {"name": "Plan", "description": "Two\nlines", "author": "Zoë", "keywords": "k"},
  "tasks": [
    {"name": "Launch 🚀", "priority": 2, "start": 38718.5, "end": 38720, "duration": 1.5, "durationUnit": 0,
     "complete": 50, "resources": "Ann", "categories": "Work", "expanded": false,
     "font": {"name": "Arial", "height": 12, "back": 255, "fore": 0, "bold": true, "alpha": 128},
     "strikeOut": true, "hyperlink": {"link": "https://example.org", "name": "site", "args": ""},
     "locked": true, "notesLocked": true, "password": "hunter2",
     "note": {"rtf": "{\\rtf1 note}", "rtfColor": 65280},
     "attributes": [["Alarm", "1"], ["Owner", "Ann\tB"]],
     "attachments": [{"name": "plan.txt", "time": 38718.25, "file": "files/plan.txt"}],
     "subtasks": [{"name": "Step 1"}, {"name": "Step 2", "priority": 1}]},
    {"name": "Later"}
  ]
})";

class Bndoc : public RegistryTest
{
  protected:
    void SetUp() override
    {
        dir = makeTempDir("bndoc");
        const ProcessRun r = runProgram("bnregsvr", {binDir() + "/BNXmlAdapter.so"});
        ASSERT_EQ(0, r.status) << r.err;
        std::filesystem::create_directory(dir + "/files");
        writeText(dir + "/files/plan.txt", "the plan\r\n");
        writeText(dir + "/map.json", kMap);
    }

    ProcessRun bndoc(const std::vector<std::string>& args) { return runProgram("bndoc", args); }

#if BN_HAVE_MINDMANAGER
    // Maps of MindManager open through its adapter, which starts the stand-in from the program folder.
    void useMindManager()
    {
        becomeSubreaper();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(0, runProgram("bnregsvr", {binDir() + "/BNMM6Adapter.so"}).status);
        reg::Key server;
        ASSERT_EQ(ERROR_SUCCESS,
                  server.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\"
                                                   u"{71799DC4-5EBA-427A-ACD2-88E1BB6CF368}\\LocalServer32"));
        ASSERT_EQ(ERROR_SUCCESS, server.setString(u"", bn::com::utf8ToUtf16(binDir() + "/bnmindmanager")));
    }
#endif

    std::string dir;
};

TEST_F(Bndoc, BuildDumpAndConvert)
{
    ProcessRun r = bndoc({"build", dir + "/map.json", dir + "/map.bnp"});
    ASSERT_EQ(0, r.status) << r.err;
    r = bndoc({"dump", dir + "/map.bnp"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("hunter2")) << "the password is never printed";
    const QJsonObject dumped = parse(r.out);

    const QJsonObject properties = dumped["properties"].toObject();
    EXPECT_EQ("Plan", properties["name"].toString());
    EXPECT_EQ("Two\nlines", properties["description"].toString());
    EXPECT_EQ(QString::fromUtf8("Zoë"), properties["author"].toString());
    EXPECT_EQ("", properties["subject"].toString());

    const QJsonArray tasks = dumped["tasks"].toArray();
    ASSERT_EQ(2, tasks.size());
    const QJsonObject launch = tasks[0].toObject();
    EXPECT_EQ(QString::fromUtf8("Launch 🚀"), launch["name"].toString());
    EXPECT_EQ(2, launch["priority"].toInt());
    EXPECT_EQ(38718.5, launch["start"].toDouble());
    EXPECT_EQ(38720, launch["end"].toDouble());
    EXPECT_EQ(1.5, launch["duration"].toDouble());
    EXPECT_EQ(0, launch["durationUnit"].toInt());
    EXPECT_EQ(50, launch["complete"].toInt());
    EXPECT_FALSE(launch["expanded"].toBool());
    EXPECT_TRUE(launch["strikeOut"].toBool());
    EXPECT_TRUE(launch["locked"].toBool());
    EXPECT_TRUE(launch["notesLocked"].toBool());
    EXPECT_EQ(128, launch["transparency"].toInt());
    const QJsonObject font = launch["font"].toObject();
    EXPECT_EQ("Arial", font["name"].toString());
    EXPECT_EQ(12, font["height"].toInt());
    EXPECT_TRUE(font["bold"].toBool());
    EXPECT_EQ(255, font["back"].toInt());
    EXPECT_EQ("https://example.org", launch["hyperlink"].toObject()["link"].toString());
    EXPECT_EQ(65280, launch["note"].toObject()["rtfColor"].toInt());
    EXPECT_EQ("{\\rtf1 note}", launch["note"].toObject()["rtf"].toString());
    const QJsonArray attributes = launch["attributes"].toArray();
    ASSERT_EQ(2, attributes.size());
    EXPECT_EQ("Owner", attributes[1].toArray()[0].toString());
    EXPECT_EQ("Ann\tB", attributes[1].toArray()[1].toString());
    const QJsonArray attachments = launch["attachments"].toArray();
    ASSERT_EQ(1, attachments.size());
    const QJsonObject attachment = attachments[0].toObject();
    EXPECT_EQ("plan.txt", attachment["name"].toString());
    EXPECT_EQ(38718.25, attachment["time"].toDouble());
    EXPECT_EQ(10, attachment["size"].toInt());
    EXPECT_EQ(QCryptographicHash::hash("the plan\r\n", QCryptographicHash::Sha256).toHex(),
              attachment["sha256"].toString().toLatin1());
    const QJsonArray steps = launch["subtasks"].toArray();
    ASSERT_EQ(2, steps.size());
    EXPECT_EQ("Step 2", steps[1].toObject()["name"].toString());
    EXPECT_EQ(1, steps[1].toObject()["priority"].toInt());
    EXPECT_TRUE(tasks[1].toObject()["font"].isNull()) << "a topic without a font";

    // Converting to a bare document keeps everything but the attachment bytes.
    r = bndoc({"convert", dir + "/map.bnp", dir + "/map.bn"});
    ASSERT_EQ(0, r.status) << r.err;
    const ProcessRun bare = bndoc({"dump", dir + "/map.bn"});
    ASSERT_EQ(0, bare.status) << bare.err;
    QJsonObject expected = dumped;
    QJsonArray expectedTasks = expected["tasks"].toArray();
    QJsonObject first = expectedTasks[0].toObject();
    first["attachments"] = QJsonArray();
    expectedTasks[0] = first;
    expected["tasks"] = expectedTasks;
    EXPECT_EQ(expected, parse(bare.out));

    // And back: the dump of a dump's document is the same dump.
    r = bndoc({"convert", dir + "/map.bn", dir + "/again.bnp"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(bare.out, bndoc({"dump", dir + "/again.bnp"}).out);
}

// What dump prints, build takes back: the document built from a dump dumps the same, topics
// without a font of their own (null) included. Attachment bytes are not in a dump.
TEST_F(Bndoc, ADumpBuildsTheDocumentItShows)
{
    ASSERT_EQ(0, bndoc({"build", dir + "/map.json", dir + "/map.bnp"}).status);
    const ProcessRun first = bndoc({"dump", dir + "/map.bnp"});
    ASSERT_EQ(0, first.status) << first.err;
    QJsonObject shown = parse(first.out);
    QJsonArray tasks = shown["tasks"].toArray();
    ASSERT_TRUE(tasks[1].toObject()["font"].isNull());
    QJsonObject launch = tasks[0].toObject();
    launch["attachments"] = QJsonArray();
    tasks[0] = launch;
    shown["tasks"] = tasks;
    writeText(dir + "/dumped.json", QJsonDocument(shown).toJson().toStdString());

    ProcessRun r = bndoc({"build", dir + "/dumped.json", dir + "/again.bnp"});
    ASSERT_EQ(0, r.status) << r.err;
    r = bndoc({"dump", dir + "/again.bnp"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(shown, parse(r.out));
}

// A bare document (.bn, .xml) holds no attachment contents: converting a document with attachments
// into one says which it leaves out (by file name while they are few, else by the topics holding
// them while those are few, else counted); into a .bnp, or of a document without any, nothing.
TEST_F(Bndoc, ABareCopySaysWhichAttachmentsItLeavesOut)
{
    const auto files = [](int n) {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += std::string(i ? ", " : "") + R"({"name": "f)" + std::to_string(i) +
                    R"(.txt", "file": "files/plan.txt"})";
        return "[" + list + "]";
    };
    const auto topics = [&](int n, int each) {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += std::string(i ? ", " : "") + R"({"name": "T)" + std::to_string(i) + R"(", "attachments": )" +
                    files(each) + "}";
        return R"({"tasks": [{"name": "Root", "subtasks": [)" + list + "]}]}";
    };
    writeText(dir + "/few.json", topics(1, 2));
    writeText(dir + "/many.json", topics(2, 3));
    writeText(dir + "/spread.json", topics(6, 1));
    writeText(dir + "/none.json", R"({"tasks": [{"name": "Root"}]})");
    struct Case {
        std::string from, to;
        std::string said; // empty: nothing said
    };
    const Case cases[] = {
        {"few", "few.bn", "2 attachments (f0.txt and f1.txt)"},
        {"few", "few.xml", "2 attachments (f0.txt and f1.txt)"},
        {"many", "many.bn", "6 attachments on \"T0\" and \"T1\""},
        {"spread", "spread.bn", "6 attachments on 6 topics"},
        {"few", "few.bnp", ""},
        {"none", "none.bn", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        ASSERT_EQ(0, bndoc({"build", dir + "/" + c.from + ".json", dir + "/" + c.from + ".bnp"}).status);
        const ProcessRun r = bndoc({"convert", dir + "/" + c.from + ".bnp", dir + "/" + c.to});
        ASSERT_EQ(0, r.status) << r.err;
        if (c.said.empty())
            EXPECT_EQ(std::string::npos, r.err.find("cannot keep")) << r.err;
        else
            EXPECT_NE(std::string::npos, r.err.find("bndoc: " + dir + "/" + c.to + " cannot keep all that " + c.from +
                                                    ".bnp holds; not in it: " + c.said + "\n"))
                << r.err;
    }
}

TEST_F(Bndoc, ExitStatuses)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message; // on stderr
    };
    writeText(dir + "/broken.json", "{\"tasks\": [");
    writeText(dir + "/typed.json", R"({"tasks": [{"name": 5}]})");
    writeText(dir + "/damaged.bnp", "PK\x03\x04 not really");
    writeText(dir + "/noextension", "x");
    std::filesystem::create_directory(dir + "/folder.bnp");
    // Topics nested far deeper than any map: as JSON to build and as a document to dump.
    constexpr int deep = 100000;
    std::string deepJson = "{\"tasks\": ", deepXml = "<project><tasks>";
    for (int i = 0; i < deep; ++i) {
        deepJson += "[{\"name\": \"t\", \"subtasks\": ";
        deepXml += "<task name=\"t\">";
    }
    deepJson += "[]";
    for (int i = 0; i < deep; ++i) {
        deepJson += "}]";
        deepXml += "</task>";
    }
    writeText(dir + "/deep.json", deepJson + "}");
    writeText(dir + "/deep.bn", deepXml + "</tasks></project>");
    const Case cases[] = {
        {{}, 2, "usage"},
        {{"dump"}, 2, "usage"},
        {{"dump", "a", "b"}, 2, "usage"},
        {{"show", dir + "/map.bnp"}, 2, "usage"},
        {{"build", dir + "/map.json"}, 2, "usage"},
        {{"dump", dir + "/missing.bnp"}, 1, "cannot open " + dir + "/missing.bnp: The file does not exist."},
        {{"dump", dir + "/folder.bnp"}, 1, "cannot open " + dir + "/folder.bnp: It is a folder, not a file."},
        {{"dump", dir + "/damaged.bnp"}, 1, "cannot open " + dir + "/damaged.bnp: The file is damaged"},
        {{"dump", dir + "/map.json"}, 1, "no document adapter"},
        {{"dump", dir + "/noextension"}, 1, "no document adapter"},
        {{"build", dir + "/broken.json", dir + "/x.bnp"}, 1, "not JSON"},
        {{"build", dir + "/typed.json", dir + "/x.bnp"}, 1, "tasks[0].name: expected a string"},
        {{"build", dir + "/deep.json", dir + "/x.bnp"}, 1, "too deeply nested"},
        {{"dump", dir + "/deep.bn"}, 1, "nest deeper than 1000 levels"},
        {{"build", dir + "/missing.json", dir + "/x.bnp"}, 1, "cannot read"},
        {{"build", dir + "/map.json", dir + "/nofolder/x.bnp"}, 1, "Failed to open specified file."},
        {{"build", dir + "/map.json", dir + "/x.doc"}, 1, "no document adapter"},
        {{"convert", dir + "/damaged.bnp", dir + "/x.bn"}, 1, "damaged"},
        {{"build", dir + "/map.json", dir + "/folder.bnp"}, 1, "folder.bnp: It is a folder, not a file: the document was not saved"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const ProcessRun r = bndoc(c.args);
        EXPECT_EQ(c.status, r.status);
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.bnp"));
}

// A map of some KB whose topics nest 990 levels deep is dumped in a few MB: lines are indented no
// deeper than a few dozen levels (it took 95 MB of blanks).
TEST_F(Bndoc, ADeeplyNestedMapIsDumpedWithoutMegabytesOfIndentation)
{
    constexpr int kDepth = 990;
    std::string xml = "<project><tasks>";
    for (int i = 0; i < kDepth; ++i)
        xml += "<task name=\"t\">";
    for (int i = 0; i < kDepth; ++i)
        xml += "</task>";
    writeText(dir + "/nested.bn", xml + "</tasks></project>");

    const ProcessRun r = bndoc({"dump", dir + "/nested.bn"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_LT(r.out.size(), size_t(8) << 20);
    size_t names = 0, widestIndent = 0;
    for (size_t at = 0; at < r.out.size();) {
        const size_t end = std::min(r.out.find('\n', at), r.out.size());
        const std::string_view line(r.out.data() + at, end - at);
        names += line.find("\"name\": \"t\"") != std::string_view::npos;
        widestIndent = std::max(widestIndent, std::min(line.find_first_not_of(' '), line.size()));
        at = end + 1;
    }
    EXPECT_EQ(size_t(kDepth), names) << "every topic is there";
    EXPECT_LE(widestIndent, 80u);
}

TEST_F(Bndoc, FindsAdaptersOnlyThroughTheRegistry)
{
    ASSERT_EQ(0, runProgram("bnregsvr", {"-u", binDir() + "/BNXmlAdapter.so"}).status);
    const ProcessRun r = bndoc({"build", dir + "/map.json", dir + "/map.bnp"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("no document adapter")) << r.err;
}

TEST_F(Bndoc, ADamagedAttachmentIsReportedAndTheRestOpens)
{
    ASSERT_EQ(0, bndoc({"build", dir + "/map.json", dir + "/map.bnp"}).status);
    std::ifstream in(dir + "/map.bnp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The CRC in the central record of the attachment's entry no longer fits its data.
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(std::string::npos, central);
    ASSERT_EQ(0u, bytes.compare(central + 46, 15, "bn_attachments/"));
    bytes[central + 16] = char(bytes[central + 16] ^ 0x01);
    writeText(dir + "/damaged.bnp", bytes);

    const ProcessRun r = bndoc({"dump", dir + "/damaged.bnp"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("bndoc: An attachment could not be read and was left without content: \"plan.txt\" (damaged).\n", r.err);
    const QJsonObject task = parse(r.out)["tasks"].toArray()[0].toObject();
    EXPECT_EQ("Launch 🚀", task["name"].toString().toStdString());
    const QJsonObject attachment = task["attachments"].toArray()[0].toObject();
    EXPECT_EQ("plan.txt", attachment["name"].toString().toStdString());
    EXPECT_EQ(0, attachment["size"].toInt(-1));
}

TEST_F(Bndoc, LoadsAdaptersAsTheProgramDoes)
{
    // An adapter that refuses the connection is reported and not used, as the program treats it.
    const std::string log = startFakeLog();
    registerFakePlugin(FakeKind::Adapter, u"BNTest.Refusing", "name=R;connect=0x80004005");
    ASSERT_EQ(0, bndoc({"build", dir + "/map.json", dir + "/map.bnp"}).status);
    const ProcessRun r = bndoc({"dump", dir + "/map.bnp"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("bndoc: Failed to load adapter")) << r.err;
    const std::vector<std::string> calls = fakeLog({"R."});
    EXPECT_EQ((std::vector<std::string>{"R.Connect", "R.~", "R.Connect", "R.~"}), calls);
}

#if BN_HAVE_MINDMANAGER
// A map MindManager wrote, read through the MindManager adapter and the stand-in it starts: the dump
// is the document as JSON alone (the adapters' log stays off the standard output); a map the
// stand-in cannot read is refused with its reason, not a bare error code.
TEST_F(Bndoc, DumpsAMindManagerMapAsJsonAndSaysWhyABrokenOneIsRefused)
{
    useMindManager();
    const std::string map = dir + "/rich.mmap";
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(map, bn::standins::mm::testing::richArchive()));

    ProcessRun r = bndoc({"dump", map});
    EXPECT_EQ(0, r.status) << r.err;
    const QJsonArray roots = parse(r.out)["tasks"].toArray();
    ASSERT_EQ(1, roots.size()) << r.out;
    const QJsonObject project = roots[0].toObject();
    EXPECT_EQ("Project", project["name"].toString().toStdString());
    const QJsonArray subtasks = project["subtasks"].toArray();
    ASSERT_EQ(2, subtasks.size());
    const QJsonObject plan = subtasks[0].toObject();
    EXPECT_EQ("Plan & do", plan["name"].toString().toStdString());
    EXPECT_EQ(2, plan["priority"].toInt());
    EXPECT_EQ("https://example.org/plan?a=1&b=2", plan["hyperlink"].toObject()["link"].toString().toStdString());

    writeText(dir + "/broken.mmap", "no zip");
    r = bndoc({"dump", dir + "/broken.mmap"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("is not a map: it is no zip archive")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("0x80004005")) << r.err;
    killAndReapChildren();
}

// A document written into a map keeps its collapsed branches collapsed, and a map read back says it
// leaves their marks out of a .bnp; several root topics, which a map holds below one central topic,
// are named before the map is written. One root topic goes into the central topic unsaid.
TEST_F(Bndoc, AMapOfADocumentKeepsItsCollapsedBranchesAndNamesSeveralRoots)
{
    useMindManager();
    const std::string branch = R"({"name": "Folded", "expanded": false, "subtasks": [{"name": "Below"}]})";
    writeText(dir + "/one.json", R"({"tasks": [{"name": "Root", "subtasks": [)" + branch + "]}]}");
    writeText(dir + "/two.json", R"({"tasks": [)" + branch + R"(, {"name": "Second"}]})");
    for (const std::string name : {"one", "two"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(0, bndoc({"build", dir + "/" + name + ".json", dir + "/" + name + ".bnp"}).status);
        ProcessRun r = bndoc({"convert", dir + "/" + name + ".bnp", dir + "/" + name + ".mmap"});
        ASSERT_EQ(0, r.status) << r.err;
        const std::string roots = "bndoc: " + dir + "/" + name + ".mmap cannot keep all that " + name +
                                  ".bnp holds; not in it: the top level of its 2 root topics (a map holds one "
                                  "central topic, and they go below it)\n";
        EXPECT_EQ(name == "two", r.err.find(roots) != std::string::npos) << r.err;
        const std::string xml =
            bn::standins::mm::testing::archiveEntry(dir + "/" + name + ".mmap", "Document.xml").value_or("");
        EXPECT_NE(std::string::npos, xml.find("Collapsed=\"true\"")) << xml;
        r = bndoc({"convert", dir + "/" + name + ".mmap", dir + "/" + name + "-back.bnp"});
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("not in it: 1 collapsed mark")) << r.err;
    }
    killAndReapChildren();
}

// A map of some KB whose thirty attachments name one entry of 16 MiB: the program holds its bytes
// once (within 400 MB, where a copy each took 500). Every attachment holds its entry's bytes, also
// where another entry is named by several, and no temporary file of the adapter or the stand-in
// stays. Attachments whose entry is missing are left out, all of them named or counted, and those
// after them kept.
TEST_F(Bndoc, AttachmentsOfOneEntryShareItAndThoseLeftOutAreAllNamed)
{
    using namespace bn::standins::mm::testing;
    useMindManager();
    const auto attachment = [](int index, const std::string& name, const std::string& entry) {
        return "<ap:AttachmentData Index=\"" + std::to_string(index) + "\" FileName=\"" + name +
               "\"><cor:Uri xsi:nil=\"false\">mmarch://bin/" + entry + "</cor:Uri></ap:AttachmentData>";
    };
    std::string list;
    int index = 0;
    for (int i = 0; i < 30; ++i, ++index) list += attachment(index, "big" + std::to_string(i) + ".bin", "BIG.bin");
    for (int i = 0; i < 3; ++i, ++index) list += attachment(index, "other" + std::to_string(i) + ".bin", "OTHER.bin");
    for (int i = 0; i < 12; ++i, ++index) list += attachment(index, "gone" + std::to_string(i) + ".bin", "NONE.bin");
    list += attachment(index, "last.txt", "LAST.bin");
    constexpr size_t kEntry = 16u << 20;
    const std::string big(kEntry, 'x'), other(2u << 20, 'y');
    const std::string map = dir + "/shared.mmap";
    ASSERT_TRUE(writeZip(map, {{"Document.xml", mapXml(centralXml("<ap:AttachmentGroup>" + list + "</ap:AttachmentGroup>"))},
                               {"bin/BIG.bin", big},
                               {"bin/OTHER.bin", other},
                               {"bin/LAST.bin", "last"}}));
    // The stand-in's own temporary files go into a folder of the test's.
    const std::string tmp = dir + "/tmp";
    std::filesystem::create_directory(tmp);
    const char* previousTmp = std::getenv("TMPDIR");
    const std::string keptTmp = previousTmp ? previousTmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    const ProcessRun r = bndoc({"dump", map});
    killAndReapChildren();
    previousTmp ? setenv("TMPDIR", keptTmp.c_str(), 1) : unsetenv("TMPDIR");
    ASSERT_EQ(0, r.status) << r.err;
    const QJsonArray kept = parse(r.out)["tasks"].toArray()[0].toObject()["attachments"].toArray();
    ASSERT_EQ(34, kept.size());
    EXPECT_EQ(kEntry, size_t(kept[29].toObject()["size"].toInteger()));
    EXPECT_EQ("last.txt", kept[33].toObject()["name"].toString().toStdString());
    const auto sha = [](const std::string& bytes) {
        return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex();
    };
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ(sha(i < 30 ? big : i < 33 ? other : "last"), kept[i].toObject()["sha256"].toString().toLatin1()) << i;
    EXPECT_NE(std::string::npos, r.err.find("left out: gone0.bin, gone1.bin, gone2.bin, gone3.bin, gone4.bin, "
                                            "gone5.bin, gone6.bin, gone7.bin, gone8.bin, gone9.bin, and 2 more"))
        << r.err;
    EXPECT_LT(r.peakKb / 1024, 400 * kPeakSlack);
    std::vector<std::string> left;
    for (const std::string& folder : {tmp, std::string(std::getenv("XDG_DATA_HOME")) + "/Corvane/Brennic Pro/temp"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
            if (!e.is_directory()) left.push_back(e.path().string());
    }
    EXPECT_EQ(std::vector<std::string>{}, left) << "temporary files left behind";
}

// A map of some hundred KB whose twelve attachments each unpack to 64 MiB of zeros, in entries of
// their own: it is refused, naming the attachment entry beyond what they may unpack to together,
// and neither bndoc nor the MindManager stand-in unpacks them (the stand-in took 864 MB before).
TEST_F(Bndoc, AttachmentsOfBlankDataAreRefusedWithTheEntryBeyondTheirBudget)
{
    using namespace bn::standins::mm::testing;
    useMindManager();
    std::string list;
    std::vector<ZipItem> items{{"Document.xml", ""}};
    for (int i = 0; i < 12; ++i) {
        const std::string entry = "Z" + std::to_string(i) + ".bin";
        list += "<ap:AttachmentData Index=\"" + std::to_string(i) + "\" FileName=\"z" + std::to_string(i) +
                ".bin\"><cor:Uri xsi:nil=\"false\">mmarch://bin/" + entry + "</cor:Uri></ap:AttachmentData>";
        ZipItem& zeros = items.emplace_back("bin/" + entry, std::string(1, char(i + 1))); // each its own
        zeros.repeat.assign(1u << 20, '\0');
        zeros.times = 63;
        zeros.tail.assign((1u << 20) - 1, '\0');
    }
    items[0].bytes = mapXml(centralXml("<ap:AttachmentGroup>" + list + "</ap:AttachmentGroup>"));
    const std::string map = dir + "/blank.mmap";
    ASSERT_TRUE(writeZip(map, items));
    ASSERT_LT(std::filesystem::file_size(map), 1u << 20);

    const ProcessRun r = bndoc({"dump", map});
    const long standInKb = killAndReapChildren();
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("its attachment \"bin/Z2.bin\" would take its attachments and pictures to "
                                            "201.3 MB unpacked from a file of 0.8 MB"))
        << r.err;
    EXPECT_LT(r.peakKb / 1024, 400 * kPeakSlack);
    EXPECT_LT(standInKb / 1024, 400 * kPeakSlack) << "the MindManager stand-in";
    RecordProperty("dump_peaks_kb", std::to_string(r.peakKb) + " " + std::to_string(standInKb));
}

// A .bnp under 1 MB whose fifteen attachments each hold 64 MiB of zeros, saved as a map of
// MindManager: the stand-in holds each attachment packed as it takes it (within 400 MB, where it
// took 993), and the map it writes opens again with every attachment whole, as does one whose two
// attachments of 40 MiB of log lines pack about 250 times each (refused before, as only a forged
// archive unpacks so far together): the writer keeps the file large enough for them.
TEST_F(Bndoc, AttachmentsThatPackFarAreSavedAsAMapThatOpensAgain)
{
    useMindManager();
    constexpr size_t kZeros = 64u << 20, kLog = 40u << 20;
    {
        std::ofstream zeros(dir + "/files/zeros.bin", std::ios::binary);
        const std::string mib(1u << 20, '\0');
        for (size_t i = 0; i < (kZeros >> 20); ++i)
            zeros << mib;
    }
    for (const char* which : {"a", "b"}) {
        std::string lines = std::string("2026-12-18 01:00:00 INFO worker-") + which + " served /api/items in 3 ms\n" +
                            "2026-12-18 01:00:01 INFO worker-1 served /api/items/37 in 12 ms\n";
        std::string log;
        while (log.size() < (1u << 20))
            log += lines;
        log.resize(1u << 20);
        std::ofstream out(dir + "/files/" + which + ".log", std::ios::binary);
        for (size_t i = 0; i < (kLog >> 20); ++i)
            out << log;
    }
    struct Case {
        const char* name;
        std::vector<std::string> files;
        size_t size;
    } cases[] = {{"zeros", std::vector<std::string>(15, "files/zeros.bin"), kZeros},
                 {"logs", {"files/a.log", "files/b.log"}, kLog}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string list;
        for (size_t i = 0; i < c.files.size(); ++i)
            list += std::string(i ? ", " : "") + "{\"name\": \"a" + std::to_string(i) + ".bin\", \"file\": \"" +
                    c.files[i] + "\"}";
        writeText(dir + "/" + c.name + ".json", "{\"tasks\": [{\"name\": \"Files\", \"attachments\": [" + list + "]}]}");
        const std::string bnp = dir + "/" + c.name + ".bnp", mmap = dir + "/" + c.name + ".mmap";
        ASSERT_EQ(0, bndoc({"build", dir + "/" + c.name + ".json", bnp}).status);
        ASSERT_LT(std::filesystem::file_size(bnp), 1u << 20);

        ProcessRun r = runProgram("bndoc", {"convert", bnp, mmap}, std::chrono::minutes(3));
        const long standInKb = killAndReapChildren();
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_LT(standInKb / 1024, 400 * kPeakSlack) << "the MindManager stand-in";
        RecordProperty(std::string(c.name) + "_convert_peaks_kb", std::to_string(r.peakKb) + " " + std::to_string(standInKb));

        r = runProgram("bndoc", {"dump", mmap}, std::chrono::minutes(3));
        killAndReapChildren();
        ASSERT_EQ(0, r.status) << r.err;
        const QJsonArray attachments = parse(r.out)["tasks"].toArray()[0].toObject()["attachments"].toArray();
        ASSERT_EQ(qsizetype(c.files.size()), attachments.size());
        for (const QJsonValue& a : attachments)
            EXPECT_EQ(c.size, size_t(a.toObject()["size"].toInteger()));
    }
}

// A map of some KB whose central topic's caption is 56 MiB: the caption is both the task's name and
// the document's, and the program holds no further copy of it for long (within 400 MB, where one
// more copy read from the map took 480).
TEST_F(Bndoc, AHugeCaptionIsHeldAsTheTasksAndTheDocumentsNameAlone)
{
    using namespace bn::standins::mm::testing;
    useMindManager();
    const std::string caption(56u << 20, 'x');
    const std::string map = dir + "/caption.mmap";
    ASSERT_TRUE(writeZip(map, {{"Document.xml", mapXml(centralXml(captionXml(caption)))}}));

    // Reading 56 MiB takes a while on a busy machine: the limit is only there against a hang.
    const ProcessRun r = runProgram("bndoc", {"dump", map}, std::chrono::minutes(3));
    ASSERT_EQ(0, r.status) << r.err;
    const size_t name = r.out.find("\"name\": \"" + caption + "\"");
    ASSERT_NE(std::string::npos, name) << "the document's name";
    EXPECT_NE(std::string::npos, r.out.find("\"name\": \"" + caption + "\"", name + 1)) << "the task's name";
    EXPECT_LT(r.peakKb / 1024, 400 * kPeakSlack);
    killAndReapChildren();
}

// One value of a map's central topic holds a text of 60 MiB, in a map file of some KB. Each step of
// its way holds the text no more often than it must: dumped, converted to a bare document and into a
// map of MindManager again, and the bare document into a map made anew, bndoc stays within 400 MB,
// and so does the MindManager stand-in that reads and writes the maps. Before, a step took up to
// 626 MB, a caption made a bare document within 1.4 GB, and the stand-in took 451 MB for a link or
// categories, 770 MB for a note and 692 MB for an attachment's name; a note of lines of words took it
// to 561 MB on every step, and a map made anew took it to 604 MB for a note of words and 692 MB for a
// note of one word; a note of a million short paragraphs took it to 1.6 GB, and to 762 MB for a map
// made anew from it.
namespace fixtures = bn::standins::mm::testing;
using fixtures::LongText;

void PrintTo(const LongText& text, std::ostream* out)
{
    *out << text.what;
}

class BndocLongText : public Bndoc, public ::testing::WithParamInterface<LongText>
{
};

TEST_P(BndocLongText, EachStepStaysWithinTheBudget)
{
    useMindManager();
    constexpr size_t kSize = 60u << 20;
    const std::string map = dir + "/long.mmap";
    const fixtures::ZipItem document =
        fixtures::documentWithLongText(GetParam().map("\x01"), kSize >> 20, GetParam().unit);
    ASSERT_TRUE(fixtures::writeZip(map, {document, {"bin/A.bin", "data"}}));
    std::vector<std::vector<std::string>> steps{
        {"dump", map}, {"convert", map, dir + "/long.bn"}, {"convert", map, dir + "/again.mmap"}};
    if (GetParam().madeAnew) steps.push_back({"convert", dir + "/long.bn", dir + "/anew.mmap"});
    for (const std::vector<std::string>& step : steps) {
        SCOPED_TRACE(step.back());
        const ProcessRun r = runProgram("bndoc", step, std::chrono::minutes(3));
        const long standInKb = killAndReapChildren();
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_LT(r.peakKb / 1024, 400 * kPeakSlack);
        EXPECT_LT(standInKb / 1024, 400 * kPeakSlack) << "the MindManager stand-in";
        RecordProperty(step[0] + std::filesystem::path(step[1]).extension().string() +
                           std::filesystem::path(step.back()).extension().string() + "_peaks_kb",
                       std::to_string(r.peakKb) + " " + std::to_string(standInKb));
    }
    // The bare document holds the text, in UTF-16 (a note's runs of blanks as one, as it shows them).
    EXPECT_GT(std::filesystem::file_size(dir + "/long.bn"), 2 * kSize * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Values, BndocLongText, ::testing::ValuesIn(fixtures::kLongTexts),
                         [](const ::testing::TestParamInfo<LongText>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (*c != ' ') name += *c;
                             return name;
                         });
#endif

} // namespace
} // namespace bn::test
