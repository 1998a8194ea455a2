// Which program the desktop's MIME defaults name for a document, and how a hyperlink's arguments
// reach it.
#include "platform/ui/DesktopApplication.h"
#include "platform/ui/LinkOpen.h"
#include "support/EnvGuard.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;

// A desktop of its own: user and system folders for entries and lists, and one program that
// writes the arguments it was started with, one a line, to `out`.
class DesktopApplicationTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        root = fs::path(makeTempDir("desktop"));
        for (const char* dir : {"config", "sysconfig", "data/applications", "sysdata/applications", "docs"})
            fs::create_directories(root / dir);
        env.set("XDG_CONFIG_HOME", (root / "config").string());
        env.set("XDG_CONFIG_DIRS", (root / "sysconfig").string());
        env.set("XDG_DATA_HOME", (root / "data").string());
        // The system's MIME types, without the system's applications.
        fs::create_directory_symlink("/usr/share/mime", root / "sysdata/mime");
        env.set("XDG_DATA_DIRS", (root / "sysdata").string());
        env.unset("XDG_CURRENT_DESKTOP");
        out = root / "args.txt";
        program = root / "viewer";
        Write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out.string() + ".part\"\nmv \"" +
                           out.string() + ".part\" \"" + out.string() + "\"\n");
        fs::permissions(program, fs::perms::owner_all);
        text = root / "docs/plan notes.txt";
        Write(text, "plain\n");
    }
    static void Write(const fs::path& path, const std::string& content)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }
    void Entry(const std::string& where, const std::string& id, const std::string& body)
    {
        Write(root / where / id, "[Desktop Entry]\nType=Application\nName=Viewer " + id + "\n" + body + "\n");
    }
    void List(const std::string& where, const std::string& content) { Write(root / where / "mimeapps.list", content); }
    std::string Command(const QStringList& arguments)
    {
        const auto command = bn::ui::defaultApplicationCommand(QString::fromStdString(text.string()), arguments);
        if (!command) return "(none)";
        return (QStringList{command->name, command->program} + command->arguments).join(u'|').toStdString();
    }
    static std::string Joined(const QStringList& words) { return words.join(u'|').toStdString(); }

    EnvGuard env;
    fs::path root, program, out, text;
};

TEST_F(DesktopApplicationTest, TheDesktopsChoiceNamesTheProgramAndTheArgumentsFollowTheDocument)
{
    const QString viewer = QString::fromStdString(program.string());
    const QString doc = QString::fromStdString(text.string());
    const QStringList words{"--page", "2; rm -rf ~"};
    Entry("data/applications", "good.desktop", "Exec=" + program.string() + " --open %U \"--title=a \\\\\"b\\\\\"\" %%x %i");
    Entry("data/applications", "term.desktop", "Exec=" + program.string() + " %f\nTerminal=true");
    Entry("data/applications", "hidden.desktop", "Exec=" + program.string() + " %f\nHidden=true");
    Entry("data/applications", "broken.desktop", "Exec=" + program.string() + " \"%f");
    Entry("data/applications", "gone.desktop", "Exec=/nonexistent/viewer %f");
    Entry("data/applications", "nocode.desktop", "Exec=" + program.string() + " -n");
    Entry("sysdata/applications", "vendor/tool.desktop", "Exec=" + program.string() + " %F %f\nIcon=tool");
    Entry("sysdata/applications", "link.desktop", "Type=Link\nURL=http://x.org");

    const struct {
        const char* what;
        std::string userList, systemList, cache;
        QStringList command;
    } cases[] = {
        {"nothing named", "", "", "", {"(none)"}},
        {"user default, unusable ones skipped",
         "[Default Applications]\ntext/plain=missing.desktop;term.desktop;hidden.desktop;broken.desktop;gone.desktop;link.desktop;"
         "good.desktop;nocode.desktop\n",
         "", "",
         QStringList{"Viewer good.desktop", viewer, "--open", doc} + words + QStringList{"--title=a \"b\"", "%x"}},
        {"the user's default wins over the system's",
         "[Default Applications]\ntext/plain=nocode.desktop\n", "[Default Applications]\ntext/plain=good.desktop\n", "",
         QStringList{"Viewer nocode.desktop", viewer, "-n", doc} + words},
        {"a vendor prefix is a folder, one document only",
         "", "[Default Applications]\ntext/plain=vendor-tool.desktop\n", "",
         QStringList{"Viewer vendor/tool.desktop", viewer, doc} + words},
        {"added associations, then the cache, less removed ones",
         "[Removed Associations]\ntext/plain=good.desktop\n[Added Associations]\ntext/plain=term.desktop;\n", "",
         "[MIME Cache]\ntext/plain=good.desktop;nocode.desktop;\n",
         QStringList{"Viewer nocode.desktop", viewer, "-n", doc} + words},
        {"a terminal program takes no command line from here", "[Default Applications]\ntext/plain=term.desktop\n", "",
         "", {"(none)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        List("config", c.userList);
        List("sysconfig", c.systemList);
        Write(root / "data/applications/mimeinfo.cache", c.cache);
        EXPECT_EQ(Joined(c.command), Command(words));
    }
}

TEST_F(DesktopApplicationTest, ADocumentOfASubTypeTakesItsParentsProgram)
{
    Entry("data/applications", "good.desktop", "Exec=" + program.string() + " %f");
    List("config", "[Default Applications]\ntext/plain=good.desktop\n");
    text = root / "docs/main.c";
    Write(text, "int main() { return 0; }\n");
    EXPECT_EQ(Joined({"Viewer good.desktop", QString::fromStdString(program.string()),
                      QString::fromStdString(text.string()), "-x"}),
              Command({"-x"}));
}

TEST_F(DesktopApplicationTest, ExecLinesAreUnquotedAsDesktopEntriesQuoteThem)
{
    const std::pair<QString, std::optional<QStringList>> cases[] = {
        {"a  b\tc", QStringList{"a", "b", "c"}},
        {R"("with space" x"y"z)", QStringList{"with space", "xyz"}},
        {R"("q\"\`\$\\ \n")", QStringList{"q\"`$\\ \\n"}},
        {R"("")", QStringList{""}},
        {R"(a "open)", std::nullopt},
        {"", QStringList{}},
    };
    for (const auto& [line, words] : cases)
        EXPECT_EQ(words, bn::ui::splitExecLine(line)) << line.toStdString();
}

TEST_F(DesktopApplicationTest, ADocumentLinkWithArgumentsStartsTheDefaultProgramWithThemAndNoShell)
{
    Entry("data/applications", "good.desktop", "Exec=" + program.string() + " --open %f");
    List("config", "[Default Applications]\ntext/plain=good.desktop\n");
    const QStringList words{"--page", "2; touch " + QString::fromStdString((root / "pwned").string()), "$(id)"};
    ASSERT_EQ(bn::ui::LinkResult::Opened, bn::ui::openDocument(QString::fromStdString(text.string()), words));
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ("--open\n" + text.string() + "\n--page\n2; touch " + (root / "pwned").string() + "\n$(id)\n", readFile(out));
    EXPECT_FALSE(fs::exists(root / "pwned"));

    // Without a program for the type the link fails; it is never handed to the one-target opener.
    List("config", "");
    env.set("BN_SHELL_OPEN", program.string());
    fs::remove(out);
    EXPECT_EQ(bn::ui::LinkResult::Failed, bn::ui::openDocument(QString::fromStdString(text.string()), words));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(DesktopApplicationTest, ADocumentOfATypeNothingShowsFailsWithoutRunningTheDesktopsOpener)
{
    // The desktop's opener, found on the PATH as xdg-open is, records that it ran.
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    fs::copy_file(program, bin / "xdg-open");
    env.set("PATH", bin.string() + ":/usr/bin:/bin");
    env.unset("BN_SHELL_OPEN");
    const QString doc = QString::fromStdString(text.string());
    EXPECT_EQ(bn::ui::LinkResult::Failed, bn::ui::openDocument(doc));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out)) << "no application for text/plain: the opener is not tried";

    Entry("data/applications", "good.desktop", "Exec=" + program.string() + " %f");
    List("config", "[Default Applications]\ntext/plain=good.desktop\n");
    EXPECT_EQ(bn::ui::LinkResult::Opened, bn::ui::openDocument(doc));
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(text.string() + "\n", readFile(out)) << "the desktop's opener gets the document";
}

} // namespace
} // namespace bn::test
