// Font, colours and ink bitmaps of a topic, and the row heights that follow from them.
#include "Brennic/core/CTaskNote.h"
#include "ModelFixture.h"

using bn::com::CComBSTR;
using namespace bn::test;

namespace {

class FakeInkBitmap final : public IInkBitmap {
public:
    FakeInkBitmap(LONG handle, LONG width, LONG height) : handle(handle), width(width), height(height) {}
    LONG BitmapHandle() const override { return handle; }
    LONG DcHandle() const override { return handle + 1000; }
    LONG Width() const override { return width; }
    LONG Height() const override { return height; }
    std::unique_ptr<IInkBitmap> Stretch(LONG w, LONG h) const override
    {
        return std::make_unique<FakeInkBitmap>(handle + 1, w, h);
    }
    LONG handle, width, height;
};

struct FontRead {
    std::u16string face;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = 0, italic = 0, underline = 0;
};

FontRead ReadFont(CTask* task)
{
    FontRead f;
    CComBSTR face;
    EXPECT_EQ(S_OK, task->GetFont(&face, &f.height, &f.back, &f.fore, &f.bold, &f.italic, &f.underline));
    f.face = face.view();
    return f;
}

} // namespace

TEST_F(ModelTest, SetFontConvertsPointsWithTheScreenResolution)
{
    FakeScreen screen(120);
    ScopedModelHook<IScreenInfo> hook(&screen);
    CTask* task = Add(0, u"T");

    ASSERT_EQ(S_OK, task->SetFont(CComBSTR(u"Verdana"), -10, 0x00FFEE, 0x0000AA, VARIANT_TRUE, 1, VARIANT_TRUE));

    const TaskFont* font = task->InternalGetFont();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(-17, font->height);  // 10 pt at 120 dpi: 16.67 rounded
    EXPECT_EQ(TaskFont::Bold, font->weight);
    EXPECT_EQ(0, font->italic);  // 1 is not VARIANT_TRUE
    EXPECT_EQ(26, task->GetRowHeight());
    const FontRead read = ReadFont(task);
    EXPECT_EQ(u"Verdana", read.face);
    EXPECT_EQ(10, read.height);
    EXPECT_EQ(0x00FFEE, read.back);
    EXPECT_EQ(0x0000AA, read.fore);
    EXPECT_EQ(VARIANT_TRUE, read.bold);
    EXPECT_EQ(VARIANT_FALSE, read.italic);
    EXPECT_EQ(VARIANT_TRUE, read.underline);
}

TEST_F(ModelTest, StrikeOutNeedsAFontAndIsNotKeptBySetFont)
{
    CTask* task = Add(0, u"T");
    VARIANT_BOOL strike = 0;
    EXPECT_EQ(E_FAIL, task->get_StrikeOut(&strike));
    EXPECT_EQ(E_FAIL, task->put_StrikeOut(VARIANT_TRUE));
    EXPECT_EQ(S_FALSE, task->GetFont(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    task->SetFont(CComBSTR(u"Arial"), 12, 0, 0, 0, 0, 0);
    const LONG rowHeight = task->GetRowHeight();
    EXPECT_EQ(S_OK, task->put_StrikeOut(VARIANT_TRUE));
    task->get_StrikeOut(&strike);
    EXPECT_EQ(VARIANT_TRUE, strike);
    EXPECT_EQ(rowHeight, task->GetRowHeight());
    task->SetFont(CComBSTR(u"Arial"), 12, 0, 0, 0, 0, 0);
    task->get_StrikeOut(&strike);
    EXPECT_EQ(VARIANT_FALSE, strike);
    // An empty face changes nothing.
    EXPECT_EQ(S_FALSE, task->SetFont(nullptr, 30, 0, 0, 0, 0, 0));
    EXPECT_EQ(rowHeight, task->GetRowHeight());
}

TEST_F(ModelTest, LongFaceNamesAreCutTo31Characters)
{
    CTask* task = Add(0, u"T");
    const std::u16string longName(40, u'x');
    task->SetFont(CComBSTR(longName), 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(31u, task->InternalGetFont()->faceName.size());
}

TEST_F(ModelTest, ConvertedFontCarriesTheAlpha)
{
    CTask* task = Add(0, u"T");
    ASSERT_EQ(S_OK, task->SetFontConverted(CComBSTR(u"Arial"), 8, 0, 0, 0, 0, 0, 77));
    BYTE alpha = 0;
    LONG height = 0;
    EXPECT_EQ(S_OK, task->GetFontConverted(nullptr, &height, nullptr, nullptr, nullptr, nullptr, nullptr, &alpha));
    EXPECT_EQ(77, alpha);
    EXPECT_EQ(8, height);
}

TEST_F(ModelTest, BackColorWithAlphaBlendsTowardsWhite)
{
    CTask* task = Add(0, u"T");
    const struct {
        LONG back;
        INT alpha;
        LONG expected;
    } cases[] = {{0x000000, 128, 0x7F7F7F}, {0x123456, 255, 0x123456}, {0x123456, 0, 0xFFFFFF},
                 {0x0000FF, 200, 0x3737FF}};
    for (const auto& c : cases) {
        task->put_FillColor(c.back);
        task->put_Transparency(c.alpha);
        LONG blended = 0;
        task->get_BackColorWithAlpha(&blended);
        EXPECT_EQ(c.expected, blended) << std::hex << c.back << " alpha " << std::dec << c.alpha;
    }
}

TEST_F(ModelTest, InkCaptionRowHeights)
{
    const struct {
        LONG fontPixels;  // 0: no font
        const char16_t* numbering;
        LONG height;
        LONG expected;
    } cases[] = {{8, u"1.", 10, 25}, {20, u"1.", 10, 30}, {20, u"", 10, 25}, {0, u"1.", 40, 40}, {8, u"1.", 26, 26}};
    for (const auto& c : cases) {
        CTask* task = Add(0, u"T");
        if (c.fontPixels) {
            TaskFont font;
            font.faceName = u"Arial";
            font.height = -c.fontPixels;
            task->InternalSetFont(font);
        }
        task->GetLayout().numbering = c.numbering;
        task->GetLayout().rowRect.top = 100;
        task->InternalSetTabletBitmap(std::make_unique<FakeInkBitmap>(7, 50, 20), c.height);
        EXPECT_EQ(c.expected, task->GetRowHeight()) << c.fontPixels << " px, height " << c.height;
        EXPECT_EQ(100 + c.expected, task->GetLayout().rowRect.bottom);
    }
}

TEST_F(ModelTest, RowHeightFollowsTheFontUnlessTheCaptionIsInk)
{
    CTask* task = Add(0, u"T");
    EXPECT_EQ(CTask::DefaultRowHeight, task->GetRowHeight());
    TaskFont font;
    font.faceName = u"Arial";
    font.height = -16;
    task->InternalSetFont(font);
    EXPECT_EQ(25, task->GetRowHeight());
    task->put_IsTabletTask(VARIANT_TRUE);
    task->InternalSetTabletBitmap(std::make_unique<FakeInkBitmap>(7, 50, 40), 40);
    font.height = -30;
    task->InternalSetFont(font);
    EXPECT_EQ(40, task->GetRowHeight());
    // Switching the ink off takes the font's height again.
    task->put_IsTabletTask(0);
    EXPECT_EQ(39, task->GetRowHeight());
}

TEST_F(ModelTest, InkBitmapsWithoutInkAreZero)
{
    CTask* task = Add(0, u"T");
    LONG handle = -1;
    EXPECT_EQ(S_OK, task->get_TabletBitmapHandle(&handle));
    EXPECT_EQ(0, handle);
    handle = -1;
    EXPECT_EQ(S_OK, task->get_StretchedTabletBitmapHandle(100, 100, &handle));
    EXPECT_EQ(0, handle);
    ITaskNote* note = task->InternalGetNote();
    handle = -1;
    note->get_TabletNotesBitmapHandle(&handle);
    EXPECT_EQ(0, handle);
    handle = -1;
    note->get_TabletNotesBitmapDC(&handle);
    EXPECT_EQ(0, handle);
    handle = -1;
    note->get_StretchedTabletNotesBitmapHandle(10, 10, &handle);
    EXPECT_EQ(0, handle);
}

TEST_F(ModelTest, StretchedInkIsReducedToFitAndNeverEnlarged)
{
    CTask* task = Add(0, u"T");
    task->InternalSetTabletBitmap(std::make_unique<FakeInkBitmap>(10, 200, 100), 100);
    const struct {
        LONG width, height, expectedWidth, expectedHeight;
    } cases[] = {{100, 100, 100, 50}, {400, 25, 50, 25}, {1000, 1000, 200, 100}, {0, 50, 0, 0}};
    for (const auto& c : cases) {
        LONG handle = 0;
        ASSERT_EQ(S_OK, task->get_StretchedTabletBitmapHandle(c.width, c.height, &handle));
        EXPECT_EQ(11, handle);
    }
    // The sizes themselves, through the shared helper.
    FakeInkBitmap bitmap(1, 200, 100);
    for (const auto& c : cases) {
        const auto stretched = StretchToFit(&bitmap, c.width, c.height);
        ASSERT_TRUE(stretched);
        EXPECT_EQ(c.expectedWidth, stretched->Width());
        EXPECT_EQ(c.expectedHeight, stretched->Height());
    }
}

TEST_F(ModelTest, InkColoursAreRepaintedOnlyForInkCaptions)
{
    CTask* task = Add(0, u"T");
    task->InternalSetForeColor(0x0000FF);
    task->InternalSetBackColor(0x00FF00);
    EXPECT_TRUE(events.Of("OnTaskChange").empty());
    task->put_IsTabletTask(VARIANT_TRUE);
    task->InternalSetForeColor(0x0000FF);  // unchanged
    task->InternalSetBackColor(0x000000);
    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskChange", task->InternalGetID(), TaskChangeInkColors}}),
              events.Of("OnTaskChange"));
}
