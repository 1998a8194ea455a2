// Print options and the print preview of a small map, offscreen.
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IInkBitmap.h"
#include "Brennic/core/ModelFixture.h"
#include "Brennic/panes/CPrintPreviewDialog.h"
#include "Brennic/panes/CPrintingOptionsDialog.h"
#include "platform/win/Handles.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPainter>
#include <QFile>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Builds the tree A (A1, A2), B and points the global settings at this fixture's `params`, which
// the print dialogs read.
class PrintTest : public bn::test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        bn::test::qtApp();
        g_pParams = &params;
        // Parent 0 makes a top-level topic; the children hang under A by its id.
        a = Add(0, u"A");
        a1 = Add(bn::test::IdOf(a), u"A1");
        a2 = Add(bn::test::IdOf(a), u"A2");
        b = Add(0, u"B");
    }
    void TearDown() override { g_pParams = nullptr; }

    // The document's non-empty lines, in order.
    QStringList Lines(CPrintPreviewDialog& dialog)
    {
        QTextDocument document;
        dialog.BuildDocument(document, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                   QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        QStringList lines;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            if (!block.text().isEmpty()) lines << block.text();
        return lines;
    }

    CParams params;
    CTask *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr;
};

TEST_F(PrintTest, TopicsAreNumberedWhenNumberingIsOn)
{
    CPrintPreviewDialog dialog;
    dialog.SetTopics(tree, {});
    // Numbering is read each time the document is built, so switching it between builds changes
    // the output. Numbers follow the path, "1.2" for A's second child, and the text keeps its
    // leading space without them.
    params.EnumTasks = 1;
    EXPECT_EQ(Lines(dialog), QStringList({"1 A", "1.1 A1", "1.2 A2", "2 B"}));
    params.EnumTasks = 0;
    EXPECT_EQ(Lines(dialog), QStringList({" A", " A1", " A2", " B"}));
}

TEST_F(PrintTest, SelectedTopicsPrintAloneWithoutNumbers)
{
    params.EnumTasks = 1;
    CPrintPreviewDialog dialog;
    // Only the given topics print, in the given order B then A, without A's children, and
    // unnumbered although numbering is on.
    dialog.SetTopics(tree, {bn::com::CComPtr<ITask>(b), bn::com::CComPtr<ITask>(a)});
    dialog.m_bSelectedOnly = true;
    EXPECT_EQ(Lines(dialog), QStringList({" B", " A"}));
}

TEST_F(PrintTest, NotesFollowTheirTopicAndShortRtfAddsOnlyALineBreak)
{
    bn::com::CComPtr<ITaskNote> note;
    a1->get_Note(&note);
    note->put_Notes(bn::com::CComBSTR(u"{\\rtf1 first note\\par second line\\par}"));
    bn::com::CComPtr<ITaskNote> shortNote;
    b->get_Note(&shortNote);
    // This note on B leaves no text line: only a break, which `Lines` drops as an empty block.
    shortNote->put_Notes(bn::com::CComBSTR(u"{\\rtf1 tiny}"));  // 12 characters

    CPrintPreviewDialog dialog;
    dialog.SetTopics(tree, {});
    EXPECT_EQ(Lines(dialog), QStringList({" A", " A1", "first note", "second line", " A2", " B"}));
    // Topic text off leaves only the notes; notes off leaves only the titles.
    dialog.m_bPrintTopicText = false;
    EXPECT_EQ(Lines(dialog), QStringList({"first note", "second line"}));
    dialog.m_bPrintTopicText = true;
    dialog.m_bPrintNotes = false;
    EXPECT_EQ(Lines(dialog), QStringList({" A", " A1", " A2", " B"}));
}

TEST_F(PrintTest, PicturesOfNotesReachThePages)
{
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "PNG");
    bn::com::CComPtr<ITaskNote> note;
    b->get_Note(&note);
    // The PNG bytes are embedded as hex in a pngblip picture group.
    note->put_Notes(bn::com::CComBSTR(("{\\rtf1 {\\pict\\pngblip " + png.toHex() + "}\\par}").toStdString()));

    CPrintPreviewDialog dialog;
    dialog.SetTopics(tree, {});
    dialog.m_bPrintTopicText = false;
    // Lays out the preview so that page 0 can be painted into a plain image.
    dialog.InitDialog();
    QImage page(dialog.view()->pageSizePixels().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    dialog.view()->paintPage(painter, 0);
    painter.end();
    int blueDots = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) blueDots += page.pixelColor(x, y) == QColor(Qt::blue);
    // Exactly 64 pure blue pixels in the top-left 200x200: the 8x8 picture is drawn once, at 8x8
    // page pixels.
    EXPECT_EQ(blueDots, 64);
}

// A note's drawing as the ink layer renders it: a picture in the handle table.
class TestBitmap final : public IInkBitmap
{
  public:
    // `m_image` is declared before `m_handle`, so it is already built when its address goes into
    // the handle table. The destructor removes the entry, so the handle is valid only while this
    // object lives.
    explicit TestBitmap(QImage image)
        : m_image(std::move(image)), m_handle(LONG(bn::win::bitmapHandles().add(&m_image)))
    {
    }
    ~TestBitmap() override { bn::win::bitmapHandles().remove(uint32_t(m_handle)); }
    LONG BitmapHandle() const override { return m_handle; }
    // No device context goes with this bitmap.
    LONG DcHandle() const override { return 0; }
    LONG Width() const override { return m_image.width(); }
    LONG Height() const override { return m_image.height(); }
    // The copy is scaled to exactly width by height, shape not kept, and gets its own handle.
    std::unique_ptr<IInkBitmap> Stretch(LONG width, LONG height) const override
    {
        return std::make_unique<TestBitmap>(m_image.scaled(int(width), int(height)));
    }

  private:
    QImage m_image;
    LONG m_handle;
};

TEST_F(PrintTest, LevelsAreIndentedAndANotesTextComesBeforeItsDrawing)
{
    bn::com::CComPtr<ITaskNote> note;
    a1->get_Note(&note);
    note->put_Notes(bn::com::CComBSTR(u"{\\rtf1 first note\\par}"));
    QImage drawing(10, 10, QImage::Format_RGB32);
    drawing.fill(Qt::red);
    // The note takes ownership of the bitmap.
    a1->InternalGetNote()->SetTabletNotesBitmap(std::make_unique<TestBitmap>(drawing));

    CPrintPreviewDialog dialog;
    dialog.SetTopics(tree, {});
    QTextDocument document;
    dialog.BuildDocument(document, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                               QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    // Finds the first block whose whole text matches, or gives an invalid block.
    const auto blockOf = [&document](const QString& text) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            if (block.text() == text) return block;
        return QTextBlock();
    };
    QTextBlock picture;
    // The first block holding an image fragment; the outer loop stops once one is found.
    for (QTextBlock block = document.begin(); block.isValid() && !picture.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) picture = block;
    ASSERT_TRUE(picture.isValid());
    ASSERT_TRUE(blockOf(" A1").isValid());
    ASSERT_TRUE(blockOf("first note").isValid());
    // The order must be: topic, its note text, its drawing, then the next topic.
    EXPECT_LT(blockOf(" A1").blockNumber(), blockOf("first note").blockNumber());
    EXPECT_LT(blockOf("first note").blockNumber(), picture.blockNumber());
    EXPECT_LT(picture.blockNumber(), blockOf(" A2").blockNumber());
    // The top level at the margin, the level below it a step further in, its note with it.
    EXPECT_EQ(blockOf(" A").blockFormat().leftMargin(), 0);
    EXPECT_EQ(blockOf(" B").blockFormat().leftMargin(), 0);
    // The indent step is whatever level 1 gets. It must exceed 10, and the note text and drawing
    // must share it.
    const qreal step = blockOf(" A1").blockFormat().leftMargin();
    EXPECT_GT(step, 10);
    EXPECT_EQ(blockOf("first note").blockFormat().leftMargin(), step);
    EXPECT_EQ(picture.blockFormat().leftMargin(), step);
    EXPECT_EQ(blockOf(" A2").blockFormat().leftMargin(), step);
}

// Prints to a PDF file at `path` instead of a chosen printer, and counts failures and reported
// files instead of telling the user.
class PdfPreview : public CPrintPreviewDialog {
public:
    QString path;
    int failures = 0;

protected:
    // A new printer is made on each print, so changing `path` between calls takes effect.
    std::unique_ptr<QPrinter> choosePrinter() override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    }
    void reportPrintFailure() override { ++failures; }
    void reportPrintedToFile(const QString& file) override { written << file; }

  public:
    QStringList written;
};

TEST_F(PrintTest, PrintingMakesAReadablePdfAndAFailureIsReported)
{
    PdfPreview dialog;
    dialog.SetTopics(tree, {});
    dialog.InitDialog();
    EXPECT_EQ(dialog.view()->pageCount(), 1);
    dialog.path = QString::fromStdString(bn::test::makeTempDir("print") + "/map.pdf");
    // Setting -1 first shows that printing itself sets the result to 0.
    dialog.setResult(-1);
    dialog.printDocument();
    EXPECT_EQ(dialog.failures, 0);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.written, QStringList{dialog.path}) << "the user is told where the pages went";
    QFile pdf(dialog.path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // "/Count 1" in the PDF page tree means one page, matching the preview's page count.
    EXPECT_TRUE(bytes.contains("/Count 1"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));

    // A folder that does not exist: the failure is reported and no file is reported as written.
    dialog.path = "/nonexistent-folder/map.pdf";
    dialog.printDocument();
    EXPECT_EQ(dialog.failures, 1);
    EXPECT_EQ(dialog.written.size(), 1);
}

TEST(PrintOptions, EachBoxIsEnabledOnlyWhileTheOtherIsChecked)
{
    bn::test::qtApp();
    CPrintingOptionsDialog dialog;
    dialog.InitDialog();
    EXPECT_TRUE(dialog.PrintAll()->isChecked());
    EXPECT_FALSE(dialog.PrintSelected()->isEnabled());  // no current topic
    EXPECT_TRUE(dialog.TopicText()->isChecked());
    EXPECT_TRUE(dialog.TopicNotes()->isChecked());

    dialog.show();
    // Unchecking the text box disables the notes box so that it cannot be unchecked too; checking
    // it again re-enables it.
    QTest::mouseClick(dialog.TopicText(), Qt::LeftButton);
    EXPECT_FALSE(dialog.TopicText()->isChecked());
    EXPECT_FALSE(dialog.TopicNotes()->isEnabled());
    QTest::mouseClick(dialog.TopicText(), Qt::LeftButton);
    EXPECT_TRUE(dialog.TopicNotes()->isEnabled());
    // The same the other way round: with notes unchecked, the text box is disabled.
    QTest::mouseClick(dialog.TopicNotes(), Qt::LeftButton);
    EXPECT_FALSE(dialog.TopicText()->isEnabled());
    // Accepting copies the boxes' states into the getters.
    dialog.accept();
    EXPECT_TRUE(dialog.GetPrintTopicText());
    EXPECT_FALSE(dialog.GetPrintTopicNotes());
    EXPECT_EQ(dialog.GetPrintAll(), 1);

    CPrintingOptionsDialog selected;
    // Has to come before `InitDialog`, which decides whether "selected" can be chosen.
    selected.SetSelectionAvailable(true);
    selected.InitDialog();
    EXPECT_TRUE(selected.PrintSelected()->isEnabled());
    selected.PrintSelected()->setChecked(true);
    selected.accept();
    EXPECT_EQ(selected.GetPrintAll(), 0);
}

} // namespace
