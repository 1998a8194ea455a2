// The writer's RTF opened by an office suite's converter. Skipped where LibreOffice's word
// processor is not installed (it is not in the build's required packages).
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "support/OfficeSuite.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>

#include <gtest/gtest.h>

TEST(OfficeSuite, OpensTheWritersRtf)
{
    bn::test::qtApp();
    // With the word processor missing, the test skips with the reason the helper gives instead of
    // failing.
    if (const std::string missing = bn::test::OfficePartMissing(bn::test::OfficePart::WordProcessor);
        !missing.empty())
        GTEST_SKIP() << missing;
    const QString soffice = QString::fromStdString(bn::test::SofficeProgram());

    QTextDocument doc;
    // The note holds a font table, a colour, a hyperlink field, an escaped accented letter, a
    // two-cell table row and a bulleted paragraph, each carrying one word the check below looks
    // for.
    ASSERT_TRUE(bn::richtext::readRtf(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0 Alpha {\\b\\cf1 Beta} "
        "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}{\\fldrslt Gamma}} caf\\'e9\\par"
        "\\trowd\\cellx1440\\cellx2880\\pard\\intbl Delta\\cell Epsilon\\cell\\row"
        "\\pard{\\*\\pn\\pnlvlblt}Zeta\\par}",
        doc));
    const QString dir = QString::fromStdString(bn::test::makeTempDir("office"));
    QFile file(dir + "/note.rtf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bn::richtext::writeRtf(doc));
    file.close();

    QProcess convert;
    convert.setWorkingDirectory(dir);
    // A profile of its own under the temp dir keeps the run apart from any profile of the user's;
    // the output is UTF-8 text named after the input, note.txt, in the same dir.
    convert.start(soffice, {"--headless", "--norestore", "-env:UserInstallation=file://" + dir + "/profile",
                            "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir, dir + "/note.rtf"});
    ASSERT_TRUE(convert.waitForFinished(180000));
    QFile text(dir + "/note.txt");
    // When note.txt is missing, the converter's error output is shown with the failure.
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    const QString content = QString::fromUtf8(text.readAll());
    // Only the words are checked, not their layout, so each construct counts as read if its text
    // comes through.
    for (const char* word : {"Alpha", "Beta", "Gamma", "café", "Delta", "Epsilon", "Zeta"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(word))) << word << " in " << content.toStdString();
}
