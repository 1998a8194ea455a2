// The stored form of drawings: exact bytes of what the program writes, every kind read back and
// written again unchanged, and hostile blobs refused without losing the note's data.
#include "Brennic/core/Base64.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawOleObj.h"
#include "Brennic/notes/CDrawPoly.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/CTextObj.h"
#include "DrawTestSupport.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Object.h"
#include "support/TempEnv.h"

#include <QImage>
#include <QPainter>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

using drawtest::Blob;

namespace {

std::vector<BYTE> Save(const CDrawDoc& doc)
{
    std::vector<BYTE> blob;
    doc.SaveObjects(blob);
    return blob;
}

// The size of the one object record in a drawing without a background picture.
size_t RecordSize(std::unique_ptr<CDrawObj> object)
{
    CDrawDoc doc;
    doc.Add(std::move(object));
    return Save(doc).size() - Blob().L(1).EmptyBackground().bytes.size();
}

std::unique_ptr<CDrawPoly> Polygon(std::initializer_list<DrawPoint> points)
{
    auto poly = std::make_unique<CDrawPoly>();
    for (DrawPoint p : points)
        poly->AddPoint(p, nullptr);
    return poly;
}

std::unique_ptr<CTextObj> TextBox(std::u16string face, std::u16string text)
{
    auto box = std::make_unique<CTextObj>(DrawPoint{5, 6}, u"");
    box->SetValues({std::move(text), std::move(face), 12, 0x0000FF, -1, 1, 0});
    return box;
}

} // namespace

TEST(VectorGraphicsData, EmptyDrawingIsOneBackgroundRecord)
{
    CDrawDoc doc;
    const std::vector<BYTE> expected = Blob().L(1).L(8).ZeroBase().L(0).bytes;
    ASSERT_EQ(64u, expected.size());
    EXPECT_EQ(expected, Save(doc));
}

TEST(VectorGraphicsData, DefaultRectangleBytes)
{
    CDrawDoc doc;
    doc.Add(std::make_unique<CDrawRect>(DrawRect{10, 20, 110, 70}));
    const std::vector<BYTE> expected =
        Blob().L(2).L(2).Ls({10, 20, 110, 70, 6, 1, 1, 0, 0, 0xC0C0C0, 0, 1, 1}).Ls({0, 16, 16}).EmptyBackground().bytes;
    EXPECT_EQ(expected, Save(doc));
}

TEST(VectorGraphicsData, RecordSizes)
{
    EXPECT_EQ(68u, RecordSize(std::make_unique<CDrawRect>(DrawRect{0, 0, 5, 5}, CDrawRect::ellipse)));
    EXPECT_EQ(64u + 8 * 3, RecordSize(Polygon({{0, 0}, {10, 0}, {0, 10}})));
    EXPECT_EQ(80u + 2 * 5 + 2 * 2, RecordSize(TextBox(u"Arial", u"Hi")));
    const std::vector<BYTE> png = drawtest::MakePng(3, 2, 0xFF0000);
    EXPECT_EQ(60u + png.size(), RecordSize(std::make_unique<CDrawImage>(DrawRect{0, 0, 3, 2},
                                                                        DrawPicture::FromPng(png))));
}

TEST(VectorGraphicsData, EveryKindWritesBackTheBytesItWasReadFrom)
{
    drawtest::app();
    CDrawDoc doc;
    doc.Add(std::make_unique<CDrawRect>(DrawRect{1, 2, 30, 40}));
    auto round = std::make_unique<CDrawRect>(DrawRect{50, 60, 10, 20}, CDrawRect::roundRectangle);
    round->MoveHandleTo(9, {45, 55}, nullptr);
    doc.Add(std::move(round));
    doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 80, 40}, CDrawRect::ellipse))->SetNoFill(true);
    doc.Add(std::make_unique<CDrawRect>(DrawRect{90, 90, 10, 10}, CDrawRect::line))->SetLineColor(0x123456);
    auto poly = Polygon({{0, 0}, {10, 0}, {0, 10}});  // room for 10, 3 used
    doc.Add(std::move(poly));
    doc.Add(TextBox(u"DejaVu Sans \u00e9\u4e2d", u"Gr\u00fc\u00dfe \u2013 \U0001F600"));
    doc.Add(std::make_unique<CDrawImage>(DrawRect{5, 5, 9, 8}, DrawPicture::FromPng(drawtest::MakePng(4, 3, 0x00FF00))));
    const std::string dir = bn::test::makeTempDir("embed");
    std::ofstream(dir + "/report.txt") << "quarterly";
    doc.Add(CDrawOleObj::CreateFromFile(dir + "/report.txt", {7, 7}, nullptr));
    auto foreign = std::make_unique<CDrawOleObj>(DrawRect{0, 0, 50, 50});
    foreign->SetClientItem(CDrawItem::FromPayload({0xD0, 0xCF, 0x11, 0xE0, 1, 2, 3}));
    doc.Add(std::move(foreign));
    doc.SetBackgroundImage(DrawPicture::FromPng(drawtest::MakePng(2, 2, 0x0000FF)));
    const std::vector<BYTE> first = Save(doc);

    CDrawDoc copy;
    copy.LoadObjects(first);
    ASSERT_FALSE(copy.HasUnreadableData()) << copy.GetLoadError();
    EXPECT_EQ(first, Save(copy));

    // Stacking order, kinds and contents survive.
    ASSERT_EQ(9, copy.GetObjectCount());
    const auto& objects = copy.GetObjects();
    EXPECT_EQ(CDrawRect::roundRectangle, dynamic_cast<CDrawRect&>(*objects[1]).GetShape());
    EXPECT_EQ((DrawRect{90, 90, 10, 10}), objects[3]->GetPosition());
    EXPECT_EQ(10, dynamic_cast<CDrawPoly&>(*objects[4]).GetAllocatedCount());
    EXPECT_EQ(u"Gr\u00fc\u00dfe \u2013 \U0001F600", dynamic_cast<CTextObj&>(*objects[5]).GetText());
    EXPECT_EQ(u"DejaVu Sans \u00e9\u4e2d", dynamic_cast<CTextObj&>(*objects[5]).GetValues().face);
    EXPECT_EQ(QSize(4, 3), dynamic_cast<CDrawImage&>(*objects[6]).GetPicture().Image().size());
    const CDrawItem* item = dynamic_cast<CDrawOleObj&>(*objects[7]).GetClientItem();
    EXPECT_EQ(u"report.txt", item->GetFileName());
    EXPECT_EQ(9u, item->GetData().size());
    EXPECT_TRUE(dynamic_cast<CDrawOleObj&>(*objects[8]).GetClientItem()->IsForeign());
    EXPECT_EQ(QSize(2, 2), copy.GetBackground().GetImage().Image().size());
}

TEST(VectorGraphicsData, ReadingKeepsWhatThePartsLeaveOpen)
{
    // A text box of the settings (flags -1), a polygon with spare room, and an empty input.
    const std::vector<BYTE> blob = Blob()
                                       .L(3)
                                       .L(6).Base(0, 0, 50, 20).Ls({-1, -1, 0, 14}).S(u"Tahoma").S(std::u16string_view(u"a\0b", 3))
                                       .L(5).Base(0, 0, 4, 4).Ls({2, 25, 0, 0, 4, 4})
                                       .EmptyBackground()
                                       .bytes;
    CDrawDoc doc;
    doc.LoadObjects(blob);
    ASSERT_FALSE(doc.HasUnreadableData()) << doc.GetLoadError();
    const auto& text = dynamic_cast<CTextObj&>(*doc.GetObjects()[0]);
    EXPECT_EQ(u"a", text.GetText());  // a text ends at its first zero
    EXPECT_EQ(-1, text.GetValues().bold);
    EXPECT_EQ(25, dynamic_cast<CDrawPoly&>(*doc.GetObjects()[1]).GetAllocatedCount());

    doc.LoadObjects({});
    EXPECT_EQ(0, doc.GetObjectCount());
    EXPECT_FALSE(doc.HasUnreadableData());
}

TEST(VectorGraphicsData, ACountBeyondTheRecordsStopsAtTheEnd)
{
    const std::vector<BYTE> blob = Blob().L(40).L(2).Base(0, 0, 5, 5).Ls({0, 16, 16}).EmptyBackground().bytes;
    CDrawDoc doc;
    doc.LoadObjects(blob);
    EXPECT_FALSE(doc.HasUnreadableData());
    EXPECT_EQ(1, doc.GetObjectCount());
}

TEST(VectorGraphicsData, DamagedPictureLoadsEmptyAndKeepsItsBytes)
{
    drawtest::app();
    std::vector<BYTE> png = drawtest::MakePng(4, 4, 0xFF00FF);
    png.resize(png.size() / 2);
    const std::vector<BYTE> blob = Blob().L(2).L(7).ZeroBase(3, 4, 13, 14).L(LONG(png.size())).Raw(png)
                                       .EmptyBackground().bytes;
    CDrawDoc doc;
    doc.LoadObjects(blob);
    ASSERT_EQ(1, doc.GetObjectCount());
    const auto& image = dynamic_cast<CDrawImage&>(*doc.GetObjects()[0]);
    EXPECT_TRUE(image.GetPicture().Image().isNull());
    EXPECT_EQ((DrawRect{3, 4, 13, 14}), image.GetPosition());
    EXPECT_EQ(blob, Save(doc));
}

namespace {

struct Hostile {
    const char* name;
    std::vector<BYTE> blob;
};

std::vector<Hostile> HostileBlobs()
{
    const std::vector<BYTE> rect = Blob().L(2).Base(0, 0, 5, 5).Ls({0, 16, 16}).bytes;
    return {
        {"more points than room", Blob().L(2).L(5).Base(0, 0, 1, 1).Ls({2, 1, 0, 0, 1, 1}).EmptyBackground().bytes},
        {"negative point count", Blob().L(2).L(5).Base(0, 0, 1, 1).Ls({-1, 0}).EmptyBackground().bytes},
        {"huge text length", Blob().L(2).L(6).Base(0, 0, 1, 1).Ls({0, 0, 0, 10, 0x7FFFFFFF}).EmptyBackground().bytes},
        {"picture past the end", Blob().L(2).L(7).ZeroBase().L(1000).Raw({1, 2, 3}).bytes},
        {"embedded past the end", Blob().L(2).L(9).Base(0, 0, 1, 1).Ls({0, 0, 50}).Raw({1}).bytes},
        {"base part cut short", Blob().L(2).L(2).Ls({0, 0, 5}).bytes},
        {"shape cut short", Blob().L(2).L(2).Base(0, 0, 5, 5).L(0).bytes},
        {"unknown kind", Blob().L(2).L(3).Base(0, 0, 5, 5).EmptyBackground().bytes},
        {"negative record count", Blob().L(-1).EmptyBackground().bytes},
        {"background twice", Blob().L(2).EmptyBackground().EmptyBackground().bytes},
        {"record after the background", Blob().L(2).EmptyBackground().Raw(rect).bytes},
        {"bytes after the records", Blob().L(1).EmptyBackground().Raw({0}).bytes},
        {"count alone, cut short", Blob().Raw({1, 0}).bytes},
    };
}

} // namespace

TEST(VectorGraphicsData, HostileBlobsAreRefusedAndKeptAsTheyWere)
{
    for (const Hostile& h : HostileBlobs()) {
        SCOPED_TRACE(h.name);
        CDrawDoc doc;
        doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 9, 9}));
        doc.LoadObjects(h.blob);
        EXPECT_TRUE(doc.HasUnreadableData());
        EXPECT_FALSE(doc.GetLoadError().empty());
        EXPECT_EQ(0, doc.GetObjectCount());
        EXPECT_EQ(h.blob, Save(doc));

        // A copy of the note (undo) keeps it too; an edit of the drawing replaces it.
        CDrawDoc copy;
        doc.CopyObjectsTo(copy);
        EXPECT_EQ(h.blob, Save(copy));
        doc.Add(std::make_unique<CDrawRect>(DrawRect{0, 0, 9, 9}));
        EXPECT_FALSE(doc.HasUnreadableData());
        EXPECT_EQ(BYTE(2), Save(doc)[0]);
    }
}

TEST(VectorGraphicsData, TheNoteKeepsTheTextOfARefusedDrawing)
{
    InstallDrawDocFactory();
    bn::com::CComPtr<CTaskTree> tree;
    ASSERT_EQ(S_OK, bn::com::createObject(&tree));
    bn::com::CComPtr<ITask> task;
    ASSERT_EQ(S_OK, tree->AddTask(0, -1, bn::com::CComBSTR(u"T"), &task));
    CTaskNote* note = static_cast<CTask*>(static_cast<ITask*>(task))->InternalGetNote();
    ASSERT_NE(nullptr, dynamic_cast<CDrawDoc*>(&note->Drawing()));

    for (const Hostile& h : HostileBlobs()) {
        SCOPED_TRACE(h.name);
        std::u16string text;
        EncodeBase64(h.blob.data(), h.blob.size(), text);
        ASSERT_EQ(S_OK, note->SetVectorGraphicsData(bn::com::CComBSTR(text)));
        bn::com::CComBSTR back;
        ASSERT_EQ(S_OK, note->GetVectorGraphicsData(&back));
        EXPECT_EQ(text, back.view());
    }
}

TEST(VectorGraphicsData, ExtremeGeometryIsClampedWhenRead)
{
    // A line from corner to corner of the number range with pens as wide as it, a rounded box and
    // a polygon at the far ends: painting and hit-testing them must not overflow.
    const LONG lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    const std::vector<BYTE> blob = Blob()
                                       .L(4)
                                       .L(2).Ls({lo, lo, hi, hi, 0, hi, lo, 0, 0, 0, 0, 1, 1}).Ls({CDrawRect::line, hi, lo})
                                       .L(2).Ls({hi, lo, lo, hi, 0, hi, hi, 0, 0, 0, 0, 1, 1}).Ls({CDrawRect::roundRectangle, hi, hi})
                                       .L(5).Base(0, 0, 4, 4).Ls({2, 2, lo, hi, hi, lo})
                                       .EmptyBackground()
                                       .bytes;
    CDrawDoc doc;
    doc.LoadObjects(blob);
    ASSERT_FALSE(doc.HasUnreadableData()) << doc.GetLoadError();
    const CDrawObj& line = *doc.GetObjects()[0];
    EXPECT_EQ((DrawRect{-MaxDrawCoordinate, -MaxDrawCoordinate, MaxDrawCoordinate, MaxDrawCoordinate}),
              line.GetPosition());
    EXPECT_EQ(MaxDrawPenWidth, line.GetPen().width.x);
    EXPECT_EQ(0, line.GetPen().width.y);
    const auto& poly = dynamic_cast<const CDrawPoly&>(*doc.GetObjects()[2]);
    EXPECT_EQ((DrawPoint{-MaxDrawCoordinate, MaxDrawCoordinate}), poly.GetPoints()[0]);

    drawtest::app();
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.Draw(painter, nullptr);
    for (const auto& object : doc.GetObjects()) {
        object->DrawSelectionMarks(painter, 1);
        (void)object->Intersects({0, 0, 10, 10});
    }
    EXPECT_NE(qRgb(255, 255, 255), image.pixel(50, 40)) << "the box covers the whole picture";
}
