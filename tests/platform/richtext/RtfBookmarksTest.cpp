// Many different sets of open bookmarks: each set of names rides on the text's character format, and
// reading, showing and writing such a note must take time in proportion to the note, not its square.
// The time is compared with that of a note a tenth the size, read in the same run.
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "support/QtApp.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <gtest/gtest.h>

namespace {

// `sets` runs of text, each inside a set of bookmarks no other run has: one name of its own and
// one it shares with the run before.
QByteArray bookmarkedRtf(int sets)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < sets; ++i) {
        const QByteArray name = "b" + QByteArray::number(i);
        rtf += "{\\*\\bkmkstart " + name + "}x ";
        if (i > 0) rtf += "{\\*\\bkmkend b" + QByteArray::number(i - 1) + "}";
    }
    return rtf + "\\par}";
}

// Reads, lays out and writes the note; the fastest of three runs, in nanoseconds.
qint64 readShowWrite(const QByteArray& rtf)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        QTextDocument doc;
        EXPECT_TRUE(bn::richtext::readRtf(rtf, doc));
        doc.setTextWidth(600);
        doc.documentLayout()->documentSize();
        bn::richtext::writeRtf(doc);
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

TEST(RtfBookmarks, EachSetOfNamesIsKeptAndTheTimeGrowsWithTheNote)
{
    bn::test::qtApp();
    QTextDocument doc;
    ASSERT_TRUE(bn::richtext::readRtf(bookmarkedRtf(3), doc));
    QTextCursor c(&doc);
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().anchorNames(), QStringList({QStringLiteral("b0"), QStringLiteral("b1")}));
    const QByteArray written = bn::richtext::writeRtf(doc);
    EXPECT_TRUE(written.contains("bkmkstart b2") && written.contains("bkmkend b1")) << written.constData();

    // Before, 20,000 sets took 14-30 s, a hundred times the 2,000: each new format was compared with
    // every one before it.
    const qint64 small = readShowWrite(bookmarkedRtf(2000));
    const qint64 large = readShowWrite(bookmarkedRtf(20000));
    EXPECT_LT(large, 40 * small) << "2,000 sets: " << small / 1000000 << " ms, 20,000: " << large / 1000000 << " ms";
}

} // namespace
