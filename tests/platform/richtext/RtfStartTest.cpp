// The beginning of a text too long to show: read up to a number of characters, ended there with an
// ellipsis, and nothing after it read (neither held nor checked).
#include "platform/richtext/RtfReader.h"
#include "support/QtApp.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

using bn::richtext::readRtfStart;

struct Case {
    const char* what;
    QByteArray rtf;
    qsizetype max;
    bool cut;
    QString text; // the document's plain text
};

TEST(RtfStart, ReadsUpToTheCharactersAskedForAndEndsThere)
{
    bn::test::qtApp();
    const QString dots(QChar(0x2026));
    const QString smile = QString::fromUtf16(u"\U0001F600");
    const Case cases[] = {
        {"shorter", "{\\rtf1 one\\par two\\par}", 20, false, "one\ntwo"},
        {"exactly", "{\\rtf1 abcd\\par}", 4, false, "abcd"},
        {"in a paragraph", "{\\rtf1 one\\par {\\b two three}\\par four\\par}", 6, true, "one\ntwo" + dots},
        {"in a table", "{\\rtf1\\trowd\\cellx100\\cellx200\\intbl ab\\cell cdef\\cell\\row\\trowd\\cellx100\\intbl gh\\cell\\row}",
         4, true, "\nab\ncd" + dots + "\n"},
        {"before a pair's second half", "{\\rtf1 a\\u-10179?\\u-8704?b\\par}", 2, true, "a" + dots},
        {"in a double-byte code page", "{\\rtf1\\ansicpg932 \\'82\\'a0\\'82\\'a2\\'82\\'a4\\par}", 2, true,
         QString::fromUtf16(u"\u3042\u3044") + dots},
        // Bytes that make no character do not bring the run on early, where it could split a character.
        {"after control bytes", "{\\rtf1\\ansicpg932 " + QByteArray(12, '\x01') + "\\'82\\'a0\\par}", 2, false,
         QString::fromUtf16(u"\u3042")},
        {"a pair whole", "{\\rtf1 a\\u-10179?\\u-8704?b\\par}", 3, true, "a" + smile + dots},
        // What follows the cut is not read: a file ending inside a group there is no error.
        {"before a truncated end", "{\\rtf1 long enough text\\par {\\b cut", 4, true, "long" + dots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        bool cut = !c.cut;
        ASSERT_TRUE(readRtfStart(c.rtf, doc, c.max, cut));
        EXPECT_EQ(c.cut, cut);
        EXPECT_EQ(c.text.toStdString(), doc.toPlainText().toStdString());
    }
    QTextDocument doc;
    bool cut = true;
    EXPECT_FALSE(readRtfStart("{\\rtf1 short {\\b cut", doc, 100, cut)) << "a truncated file read to its end";
    EXPECT_FALSE(cut);
}

// A run of megabytes is not held whole on its way to the cut: the bytes go on as characters once
// there are more than the characters still to read could take.
TEST(RtfStart, ALongRunIsCutAsItIsRead)
{
    bn::test::qtApp();
    QByteArray rtf = "{\\rtf1 " + QByteArray(8 << 20, 'x') + "\\par}";
    QTextDocument doc;
    bool cut = false;
    ASSERT_TRUE(readRtfStart(rtf, doc, 1000, cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(1001, doc.toPlainText().size());
}

} // namespace
