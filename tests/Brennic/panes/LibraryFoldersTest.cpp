// Folder work of the template and picture libraries: names, the root's bounds, creation,
// deletion, the user's copy of a library, the save-as-template path and the background rule.
#include "Brennic/panes/LibraryFolders.h"
#include "Brennic/panes/BackgroundPicture.h"
#include "Brennic/panes/TemplatePath.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Converts the path from makeTempDir(hint) into a QString for the Qt file calls.
QString tempDir(const char* hint)
{
    return QString::fromStdString(bn::test::makeTempDir(hint));
}

// Creates an empty file, or empties an existing one. ASSERT_TRUE in a void helper only returns
// from the helper, so a failed open does not stop the calling test.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(LibraryFoldersTest, EntryNames)
{
    // Accepted names include spaces, a dot inside a name, three dots in a row and a UTF-8 accented
    // letter.
    for (const char* good : {"Sub", "a b", "x.bnp", "...", "caf\xC3\xA9"})
        EXPECT_TRUE(IsValidEntryName(QString::fromUtf8(good))) << good;
    // Refused names are the empty name, "." and "..", anything containing a slash or backslash,
    // and control characters such as tab, newline and DEL.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x", "tab\there", "new\nline", "\x7f"})
        EXPECT_FALSE(IsValidEntryName(QString::fromUtf8(bad))) << bad;
}

TEST(LibraryFoldersTest, ListsSubfoldersSortedWithoutCase)
{
    const QString root = tempDir("subs");
    // gamma holds a nested folder and beta holds none. afile is a plain file that must not be
    // listed.
    for (const char* d : {"beta", "Alpha", "gamma/deep"})
        QDir().mkpath(root + "/" + d);
    touch(root + "/afile");
    // Sorting ignores case, so Alpha comes before beta. Only direct children are listed, so deep
    // is absent.
    EXPECT_EQ(ListSubfolders(root), QStringList({"Alpha", "beta", "gamma"}));
    EXPECT_TRUE(HasSubfolders(root));
    EXPECT_TRUE(HasSubfolders(root + "/gamma"));
    EXPECT_FALSE(HasSubfolders(root + "/beta"));
    // A missing folder gives false and an empty list rather than an error.
    EXPECT_FALSE(HasSubfolders(root + "/missing"));
    EXPECT_TRUE(ListSubfolders(root + "/missing").isEmpty());
}

TEST(LibraryFoldersTest, InsideTheRootOnly)
{
    const QString base = tempDir("inside");
    const QString root = base + "/Templates";
    QDir().mkpath(root + "/Sub");
    QDir().mkpath(base + "/Outside");
    // A symlink inside the root that points outside it. The expectations below show that ".."
    // steps and links are resolved before the paths are compared.
    ASSERT_TRUE(QFile::link(base + "/Outside", root + "/link"));

    // Paths need not exist, so Sub/new/deeper counts as inside, and a trailing slash on the root
    // makes no difference.
    EXPECT_TRUE(IsStrictlyInside(root, root + "/Sub"));
    EXPECT_TRUE(IsStrictlyInside(root + "/", root + "/Sub/new/deeper"));
    // Being strictly inside excludes the root itself, whether written with a trailing slash or
    // reached through Sub/...
    EXPECT_FALSE(IsStrictlyInside(root, root));
    EXPECT_FALSE(IsStrictlyInside(root, root + "/"));
    EXPECT_FALSE(IsStrictlyInside(root, root + "/Sub/.."));
    EXPECT_FALSE(IsStrictlyInside(root, root + "/../Outside"));
    // TemplatesX starts with the root's text but is a sibling, so the comparison works on whole
    // path components.
    EXPECT_FALSE(IsStrictlyInside(root, base + "/TemplatesX"));
    EXPECT_FALSE(IsStrictlyInside(root, root + "/link")) << "a link leading out";
    EXPECT_FALSE(IsStrictlyInside(root, root + "/link/new"));
    // An empty root contains nothing.
    EXPECT_FALSE(IsStrictlyInside(QString(), root + "/Sub"));
}

TEST(LibraryFoldersTest, CreatesAndDeletesOnlyInside)
{
    const QString base = tempDir("create");
    const QString root = base + "/Templates";
    QDir().mkpath(root);
    QDir().mkpath(base + "/Keep");

    QString created;
    // On success the new folder's full path is written through the optional out-parameter.
    EXPECT_EQ(CreateFolderInside(root, root, "Sub", &created), FolderResult::Ok);
    EXPECT_EQ(created, root + "/Sub");
    EXPECT_TRUE(QFileInfo(created).isDir());
    EXPECT_EQ(CreateFolderInside(root, root + "/Sub", "Deeper"), FolderResult::Ok);
    // An existing name gives Exists, a bad name gives InvalidName, and a parent outside the root
    // gives OutsideRoot with nothing created.
    EXPECT_EQ(CreateFolderInside(root, root, "Sub"), FolderResult::Exists);
    EXPECT_EQ(CreateFolderInside(root, root, ".."), FolderResult::InvalidName);
    EXPECT_EQ(CreateFolderInside(root, root, "a/b"), FolderResult::InvalidName);
    // base is the root's parent, so a folder there is refused, and the next line checks that it
    // was not made.
    EXPECT_EQ(CreateFolderInside(root, base, "Stray"), FolderResult::OutsideRoot);
    EXPECT_FALSE(QFileInfo::exists(base + "/Stray"));

    touch(root + "/Sub/Deeper/t.bnp");
    // The root itself, and any path that resolves to it or leads outside it, is refused with
    // OutsideRoot before anything is removed. Keep must survive all four attempts.
    EXPECT_EQ(DeleteInside(root, root), FolderResult::OutsideRoot);
    EXPECT_EQ(DeleteInside(root, root + "/Sub/../.."), FolderResult::OutsideRoot);
    EXPECT_EQ(DeleteInside(root, base + "/Keep"), FolderResult::OutsideRoot);
    EXPECT_EQ(DeleteInside(root, root + "/../Keep"), FolderResult::OutsideRoot);
    EXPECT_TRUE(QFileInfo(base + "/Keep").isDir());
    // A missing path inside the root gives Failed rather than OutsideRoot.
    EXPECT_EQ(DeleteInside(root, root + "/Missing"), FolderResult::Failed);
    // Deletion is recursive, since Sub still holds Deeper/t.bnp, and the root itself stays in
    // place.
    EXPECT_EQ(DeleteInside(root, root + "/Sub"), FolderResult::Ok);
    EXPECT_FALSE(QFileInfo::exists(root + "/Sub"));
    EXPECT_TRUE(QFileInfo(root).isDir());
}

TEST(LibraryFoldersTest, UserCopyMadeFromTheProgramFolderOnce)
{
    const QString program = tempDir("program");
    const QString data = tempDir("data");
    QDir().mkpath(program + "/Templates/Sub");
    touch(program + "/Templates/Sub/t.bnp");
    // BN_PROGRAM_DIR and XDG_DATA_HOME point the library lookup at the two temp folders. setenv's
    // last argument of 1 overwrites any earlier value.
    setenv("BN_PROGRAM_DIR", program.toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", data.toUtf8().constData(), 1);

    // The user's copy lives under XDG_DATA_HOME/brennic/<library>. The first request copies the
    // program's Templates tree into it, files included.
    const QString templates = UserLibraryFolder("Templates");
    EXPECT_EQ(templates, data + "/brennic/Templates");
    EXPECT_TRUE(QFileInfo::exists(templates + "/Sub/t.bnp"));
    // The user's deletions stay deleted: the copy is made only when the folder is missing.
    QFile::remove(templates + "/Sub/t.bnp");
    // A second call finds the folder present and copies nothing, so the removed file stays
    // removed.
    EXPECT_EQ(UserLibraryFolder("Templates"), templates);
    EXPECT_FALSE(QFileInfo::exists(templates + "/Sub/t.bnp"));
    // A library the program does not ship starts empty.
    EXPECT_TRUE(QFileInfo(UserLibraryFolder("Images")).isDir());

    // Clears the program folder and points the environment back at the shared temp root for the
    // tests that follow.
    unsetenv("BN_PROGRAM_DIR");
    bn::test::pointEnvironmentAt(bn::test::tempRoot());
}

TEST(TemplatePathTest, BuildsThePathOfTheNewTemplate)
{
    // path is nullptr where only the result matters, so the long expected paths need not be
    // spelled out.
    struct Case {
        const char* root;
        QString folder;
        QString name;
        TemplatePathResult result;
        const char* path;
    };
    // The folder is Templates plus two 250-character names: each component fits, but the whole
    // path gets long.
    const QString longFolder = "Templates/" + QString(250, 'f') + "/" + QString(250, 'f');
    // The root and folder are joined with a single slash, and an empty folder means Templates.
    // ".bnp" is appended unless the name already ends in it, in any case, so "plan.bn" becomes
    // "plan.bn.bnp". A name of 251 characters plus ".bnp" makes 255 and passes, while 252 makes
    // 256 and gives TooLong.
    const Case cases[] = {
        {"/data/", "Templates/Sub", "plan", TemplatePathResult::Ok, "/data/Templates/Sub/plan.bnp"},
        {"/data", "Templates/Sub/", "plan", TemplatePathResult::Ok, "/data/Templates/Sub/plan.bnp"},
        {"/data/", "", "plan", TemplatePathResult::Ok, "/data/Templates/plan.bnp"},
        {"/data/", "Templates", "plan.bnp", TemplatePathResult::Ok, "/data/Templates/plan.bnp"},
        {"/data/", "Templates", "plan.BNP", TemplatePathResult::Ok, "/data/Templates/plan.BNP"},
        {"/data/", "Templates", "plan.bn", TemplatePathResult::Ok, "/data/Templates/plan.bn.bnp"},
        {"/data/", "Templates", "", TemplatePathResult::EmptyName, ""},
        {"/data/", "Templates", "../plan", TemplatePathResult::InvalidName, ""},
        {"/data/", "Templates", "a\nb", TemplatePathResult::InvalidName, ""},
        {"/data/", "Templates/..", "plan", TemplatePathResult::OutsideRoot, ""},
        {"/data/", "Other", "plan", TemplatePathResult::OutsideRoot, ""},
        {"/data/", longFolder, QString(250, 'n'), TemplatePathResult::Ok, nullptr},
        {"/data/", longFolder + "/" + QString(4000, 'f'), "plan", TemplatePathResult::TooLong, ""},
        {"/data/", "Templates", QString(251, 'n'), TemplatePathResult::Ok, nullptr},
        {"/data/", "Templates", QString(252, 'n'), TemplatePathResult::TooLong, ""},
    };
    // Failing cases expect "", which is a non-null pointer, so the out-parameter must be emptied
    // from "stale". Only nullptr skips the path check.
    for (const Case& c : cases) {
        QString path = "stale";
        EXPECT_EQ(BuildTemplatePath(c.root, c.folder, c.name, path), c.result)
            << c.folder.toStdString() << " " << c.name.toStdString();
        if (c.path) {
            EXPECT_EQ(path, QString(c.path)) << c.name.toStdString();
        }
    }
}

TEST(TemplatePathTest, ChosenFolderMustBeTheTemplateFolderOrInside)
{
    const QString root = tempDir("choose");
    QDir().mkpath(root + "/Templates/Sub/Deeper");
    QDir().mkpath(root + "/Other");
    QString folder;
    // The folder comes back relative to the root, and trailing slashes on either argument are
    // ignored.
    EXPECT_TRUE(TemplateFolderOf(root + "/", root + "/Templates", folder));
    EXPECT_EQ(folder, "Templates");
    EXPECT_TRUE(TemplateFolderOf(root, root + "/Templates/Sub/Deeper/", folder));
    EXPECT_EQ(folder, "Templates/Sub/Deeper");
    folder = "unchanged";
    // On refusal the out-parameter keeps its old value, as the last check confirms. Refused cases
    // include a folder outside Templates, the root itself and a ".." route to Other.
    EXPECT_FALSE(TemplateFolderOf(root, root + "/Other", folder));
    EXPECT_FALSE(TemplateFolderOf(root, root, folder));
    EXPECT_FALSE(TemplateFolderOf(root, root + "/Templates/../Other", folder));
    EXPECT_EQ(folder, "unchanged");
}

TEST(BackgroundPictureTest, WholeFolderNamesBelowTheRoot)
{
    const QString root = "/data/Images";
    struct Case {
        const char* picture;
        bool background;
    };
    // A picture counts as a background only when a folder named exactly "Background Images", in
    // any case, lies somewhere between the root and the file. Longer folder names, a file with
    // that name, folders above the root and a ".." leading out do not count.
    const Case cases[] = {
        {"/data/Images/Background Images/sky.png", true},
        {"/data/Images/background images/Sub/sky.png", true},
        {"/data/Images/Set/BACKGROUND IMAGES/sky.png", true},
        {"/data/Images/Background Images2/sky.png", false},
        {"/data/Images/My Background Images/sky.png", false},
        {"/data/Images/Background Images.png", false},
        {"/data/Images/sky.png", false},
        {"/Background Images/Images/sky.png", false},
        {"/data/Background Images/sky.png", false},
        {"/data/Images/../Background Images/sky.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBackgroundPicture(root, c.picture), c.background) << c.picture;
    // A trailing slash on the root gives the same answer.
    EXPECT_TRUE(IsBackgroundPicture(root + "/", "/data/Images/Background Images/sky.png"));
}

} // namespace
