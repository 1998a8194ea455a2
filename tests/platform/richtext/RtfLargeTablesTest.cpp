// A note's tables beyond the cells a document can show: the rows within the bound stay a table, the
// rest are lines of text after a line that says so, and no text is lost.
#include "platform/richtext/RtfReader.h"
#include "support/QtApp.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

TEST(RtfLargeTables, RowsBeyondTheBoundAreReadAsLines)
{
    bn::test::qtApp();
    constexpr int columns = 50, rows = 2 * bn::richtext::MaxTableCells / columns;
    QByteArray row = "\\trowd";
    for (int c = 0; c < columns; ++c)
        row += "\\cellx" + QByteArray::number(100 * (c + 1));
    QByteArray rtf = "{\\rtf1 before\\par";
    for (int r = 0; r < rows; ++r) {
        rtf += row + "\\intbl ";
        for (int c = 0; c < columns; ++c)
            rtf += "r" + QByteArray::number(r) + "c" + QByteArray::number(c) + "\\cell ";
        rtf += "\\row";
    }
    QTextDocument doc;
    ASSERT_TRUE(bn::richtext::readRtf(rtf + "\\pard after\\par}", doc));

    const QTextCursor first = doc.find(QStringLiteral("r0c0"));
    ASSERT_TRUE(first.currentTable());
    EXPECT_EQ(first.currentTable()->rows(), bn::richtext::MaxTableCells / columns);
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("\n[A table too large to show: its rows follow as text, a row a line.]\n"
                                             "r200c0\tr200c1\t")))
        << text.mid(text.indexOf(QStringLiteral("[A")) - 20, 200).toStdString();
    const QTextCursor last = doc.find(QStringLiteral("r399c49"));
    ASSERT_FALSE(last.isNull());
    EXPECT_FALSE(last.currentTable());
    EXPECT_TRUE(text.endsWith(QStringLiteral("r399c48\tr399c49\nafter")));
}

} // namespace
