#include "InkControlFixture.h"

#include "Brennic/notes/CInkBitmap.h"
#include "Brennic/notes/InkColorButton.h"
#include "platform/ink/Isf.h"
#include "platform/win/Handles.h"
#include "support/TempEnv.h"

#include <QComboBox>
#include <QFile>
#include <QScrollBar>

using namespace bn::test;
using bn::ink::InkUnitsPerPixel;

namespace
{

COLORREF NotePen(CTask* task)
{
    LONG pen = 0;
    task->InternalGetNote()->GetTabletInfoNotes(nullptr, &pen, nullptr);
    return COLORREF(pen);
}

COLORREF NoteFill(CTask* task)
{
    LONG fill = 0;
    task->InternalGetNote()->GetTabletInfoNotes(nullptr, nullptr, &fill);
    return COLORREF(fill);
}

} // namespace

TEST_F(InkControlTest, TabletDataRoundTripsAndNoStrokesIsEmptyText)
{
    Make(false);
    EXPECT_EQ(control->GetTabletData(), u"");
    Write({{20, 60}, {80, 60}, {120, 90}});
    ASSERT_EQ(Ink().strokes.size(), 1u);
    const std::u16string text = control->GetTabletData();
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.substr(0, 7), u"base64:");

    control->SetTabletData(u"");
    EXPECT_TRUE(Ink().empty());
    control->SetTabletData(text);
    ASSERT_EQ(Ink().strokes.size(), 1u);
    EXPECT_EQ(Ink().strokes[0].points.front(), (bn::ink::Point{530, 1590}));
    EXPECT_EQ(control->GetTabletData(), text);

    control->SetTabletData(u"AAA=");
    EXPECT_TRUE(Ink().empty()) << "encoded empty ink";
    EXPECT_EQ(control->GetTabletData(), u"");
    EXPECT_TRUE(control->messages.empty());
}

TEST_F(InkControlTest, UnreadableInkIsKeptUntilTheUserWritesAndReportedOnce)
{
    Make(true);
    const std::u16string unreadable = u"SGVsbG8=";
    control->SetTabletData(unreadable);
    EXPECT_TRUE(Ink().empty());
    EXPECT_EQ(control->GetTabletData(), unreadable) << "given back unchanged";
    EXPECT_TRUE(control->messages.empty()) << "not in the middle of loading";
    QApplication::processEvents();
    control->SetTabletData(u"");
    control->SetTabletData(u"SW5rPw==");
    QApplication::processEvents();
    EXPECT_EQ(control->messages, std::vector<std::u16string>{u"sInkUnreadable"}) << "told once";
    control->SetTabletData(unreadable);

    Write({{20, 60}, {80, 60}});
    const std::u16string written = control->GetTabletData();
    EXPECT_NE(written, unreadable);
    ASSERT_TRUE(bn::ink::decodeIsfBase64(QString::fromStdU16String(written)));
}

TEST_F(InkControlTest, CaptionInkChangesGoToTheOwnerAndCloseEndsTheEditing)
{
    Make(false);
    Write({{20, 60}, {80, 60}});
    EXPECT_EQ(events.inkChanged, 1);
    EXPECT_EQ(host.changeInkNotes, 0);

    control->onCommand(CInkControl::CmdClose);
    EXPECT_EQ(events.inkChanged, 2);
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(host.taskUpdates, std::vector<LONG>{task->InternalGetID()});
    EXPECT_EQ(host.endCaptionEditing, 1);
}

TEST_F(InkControlTest, NoteInkChangesMarkTheNoteAndFocusLossCommitsIt)
{
    Make(true);
    Write({{20, 60}, {80, 60}});
    EXPECT_EQ(host.changeInkNotes, 1);
    EXPECT_EQ(events.inkChanged, 0);

    task->put_IsNotesModified(-1);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(control.get(), &out);
    EXPECT_EQ(host.saveCurrentTask, 1);
    VARIANT_BOOL modified = -1;
    task->get_IsNotesModified(&modified);
    EXPECT_FALSE(modified);
    QApplication::sendEvent(control.get(), &out);
    EXPECT_EQ(host.saveCurrentTask, 1) << "nothing modified, nothing saved";
}

TEST_F(InkControlTest, PrepareForTaskTakesPenFromTheTopicOrTheNote)
{
    task->put_PenWidth(3);
    task->InternalSetForeColor(0x0000FF);
    Make(false);
    EXPECT_EQ(drawing.kind, DrawToolKind::Ink);
    EXPECT_EQ(control->PenWidthBox()->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(control->Overlay().defaultAttributes().width, 3 * InkUnitsPerPixel);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x0000FFu);

    task->InternalGetNote()->SetTabletInfoNotes(4, 0x00FF00, 0xFFFFFF);
    Make(true);
    EXPECT_EQ(control->PenWidthBox()->currentIndex(), 3);
    EXPECT_DOUBLE_EQ(control->Overlay().defaultAttributes().width, 4 * InkUnitsPerPixel);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x00FF00u);
}

TEST_F(InkControlTest, PenWidthChoiceWritesTopicNoteAndSettings)
{
    Make(false);
    emit control->PenWidthBox()->activated(3);
    LONG width = 0;
    task->get_PenWidth(&width);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(params.CaptionPenWidth, 4);
    EXPECT_DOUBLE_EQ(control->Overlay().defaultAttributes().width, 4 * InkUnitsPerPixel);

    Make(true);
    emit control->PenWidthBox()->activated(0);
    task->InternalGetNote()->GetTabletInfoNotes(&width, nullptr, nullptr);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(params.NotePenWidth, 1);
}

TEST_F(InkControlTest, TextColourIsThePenButTheEntryWithoutColourNever)
{
    Make(false);
    control->TextButton()->Choose(0x00FF00);
    EXPECT_EQ(task->InternalGetForeColor(), 0x00FF00u);
    EXPECT_EQ(params.CaptionInkColor, 0x00FF00u);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x00FF00u);
    control->TextButton()->Choose(std::nullopt);
    EXPECT_EQ(task->InternalGetForeColor(), 0x00FF00u);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x00FF00u);

    Make(true);
    control->customColor = 0x123456;
    control->TextButton()->ChooseCustom();
    EXPECT_EQ(NotePen(task), 0x123456u);
    EXPECT_EQ(params.NoteInkColor, 0x123456u);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x123456u);
    control->ApplyColor(CInkControl::CmdNotesTextColor, std::nullopt);
    EXPECT_EQ(NotePen(task), 0x123456u);
    control->SetPenColor(0xFFFFFFFF);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x123456u);
    Write({{20, 60}, {80, 60}});
    EXPECT_EQ(control->GetFirstStrokeColor(), 0x123456u);
}

TEST_F(InkControlTest, PenColourRecoloursTheInkThatIsSaved)
{
    Make(false);
    Write({{20, 60}, {80, 60}});
    Write({{20, 90}, {80, 90}});
    control->SetPenColor(0x0000FF);
    const auto ink = bn::ink::decodeIsfBase64(QString::fromStdU16String(control->GetTabletData()));
    ASSERT_TRUE(ink);
    ASSERT_EQ(ink->strokes.size(), 2u);
    for (const auto& stroke : ink->strokes)
        EXPECT_EQ(stroke.attributes.color, 0x0000FFu);
    EXPECT_EQ(control->GetFirstStrokeColor(), 0x0000FFu);
}

TEST_F(InkControlTest, FillColours)
{
    Make(false);
    control->ApplyColor(CInkControl::CmdCaptionFillColor, 0x00FFFF);
    LONG fill = 0;
    task->get_FillColor(&fill);
    EXPECT_EQ(COLORREF(fill), 0x00FFFFu);
    EXPECT_EQ(host.repaintTree, 1);

    Make(true);
    control->ApplyColor(CInkControl::CmdNotesFillColor, 0x0000FF);
    EXPECT_EQ(NoteFill(task), 0x0000FFu);
    control->FillButton()->Choose(std::nullopt);
    EXPECT_EQ(NoteFill(task), 0xFFFFFFu) << "no fill is white paper";
}

TEST_F(InkControlTest, SelectedObjectsTakeTheColoursAndDecideTheButtons)
{
    Make(true);
    const DrawingObject rect = drawing.AddRect({10, 40, 20, 20});
    const DrawingObject picture = drawing.AddPicture({40, 40, 20, 20}, QImage(20, 20, QImage::Format_RGB32));
    control->Select(rect);
    control->UpdateColorButtons();
    EXPECT_TRUE(control->TextButton()->isEnabled());
    control->TextButton()->Choose(0x0000FF);
    EXPECT_EQ(drawing.objects.at(rect).line, std::optional<COLORREF>(0x0000FF));
    EXPECT_EQ(NotePen(task), 0u) << "the note's pen stays";
    control->FillButton()->Choose(std::nullopt);
    EXPECT_EQ(drawing.objects.at(rect).fill, std::nullopt);

    control->Select(picture, true);
    control->UpdateColorButtons();
    EXPECT_FALSE(control->TextButton()->isEnabled()) << "a picture cannot be outlined";
    EXPECT_FALSE(control->FillButton()->isEnabled());
}

TEST_F(InkControlTest, EraseRemovesSelectedObjectsAndOnlyTheToolBarOffersTheBackground)
{
    Make(true);
    drawing.SetBackground(QImage(8, 8, QImage::Format_RGB32));
    control->UpdateColorButtons();
    EXPECT_FALSE(control->FillButton()->isEnabled()) << "the paper is covered";

    QTest::keyClick(control.get(), Qt::Key_Delete);
    EXPECT_TRUE(drawing.HasBackground()) << "Delete with nothing selected does nothing";
    EXPECT_TRUE(control->questions.empty());

    control->answerYes = false;
    control->onCommand(CInkControl::CmdEraseSelection);
    EXPECT_TRUE(drawing.HasBackground());
    control->answerYes = true;
    const int before = host.changeInkNotes;
    control->onCommand(CInkControl::CmdEraseSelection);
    EXPECT_FALSE(drawing.HasBackground());
    EXPECT_EQ(control->questions, (std::vector<std::u16string>{u"sRemoveBackground", u"sRemoveBackground"}));
    EXPECT_TRUE(control->FillButton()->isEnabled());
    EXPECT_EQ(host.changeInkNotes, before + 1);

    const DrawingObject rect = drawing.AddRect({10, 40, 20, 20});
    control->Select(rect);
    QTest::keyClick(control.get(), Qt::Key_Delete);
    EXPECT_TRUE(drawing.document.empty());
    EXPECT_TRUE(control->GetSelection().empty());
    EXPECT_EQ(drawing.forgotPolygon, 1);
}

TEST_F(InkControlTest, PastesLandFourPixelsFurtherEachTimeAndANewCopyStartsAgain)
{
    Make(true);
    const DrawingObject rect = drawing.AddRect({10, 40, 20, 20});
    control->Select(rect);
    control->onCommand(CInkControl::CmdCopy);
    std::vector<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        control->onCommand(CInkControl::CmdPaste);
        ASSERT_EQ(control->GetSelection().size(), 1u);
        places.push_back(drawing.objects.at(control->GetSelection()[0]).rect.topLeft());
    }
    EXPECT_EQ(places, (std::vector<QPoint>{{14, 44}, {18, 48}, {22, 52}}));
    const DrawingObject third = control->GetSelection()[0];
    QTest::keyClick(control.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(control.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(drawing.objects.at(control->GetSelection()[0]).rect.topLeft(),
              drawing.objects.at(third).rect.topLeft() + QPoint(4, 4));
    EXPECT_EQ(drawing.document.size(), 5u);

    QTest::keyClick(control.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(drawing.document.size(), 4u) << "cut removes the selection";
}

TEST_F(InkControlTest, StackingOrderCommands)
{
    Make(true);
    const DrawingObject a = drawing.AddRect({0, 30, 5, 5}), b = drawing.AddRect({0, 40, 5, 5}),
                        c = drawing.AddRect({0, 50, 5, 5});
    control->Select(a);
    control->onCommand(CInkControl::CmdMoveToFront);
    EXPECT_EQ(drawing.document, (std::vector<DrawingObject>{b, c, a}));
    control->onCommand(CInkControl::CmdMoveBack);
    EXPECT_EQ(drawing.document, (std::vector<DrawingObject>{b, a, c}));
    control->onCommand(CInkControl::CmdMoveToBack);
    EXPECT_EQ(drawing.document, (std::vector<DrawingObject>{a, b, c}));
    control->onCommand(CInkControl::CmdMoveBack);
    EXPECT_EQ(drawing.document, (std::vector<DrawingObject>{a, b, c})) << "already at the bottom";
    control->onCommand(CInkControl::CmdMoveFront);
    EXPECT_EQ(drawing.document, (std::vector<DrawingObject>{b, a, c}));

    control->Select(b, true);
    bn::ui::CommandState state;
    control->onUpdate(CInkControl::CmdMoveToFront, state);
    EXPECT_FALSE(state.enabled) << "only with exactly one object selected";
}

TEST_F(InkControlTest, DroppedPicturesBecomeObjectsAndOtherFilesAreEmbedded)
{
    Make(true);
    const std::string dir = makeTempDir("drops");
    const QString picturePath = QString::fromStdString(dir + "/HOLIDAY.JPG");
    QImage(30, 20, QImage::Format_RGB32).save(picturePath, "JPEG");
    drawing.kind = DrawToolKind::Ink;
    QCursor::setPos(control->mapToGlobal(QPoint(50, 100)));
    control->OnDropFile(picturePath);
    ASSERT_EQ(drawing.document.size(), 1u);
    const auto& picture = drawing.objects.at(drawing.document[0]);
    EXPECT_TRUE(picture.picture);
    EXPECT_EQ(picture.rect, QRect(control->mapFromGlobal(QCursor::pos()), QSize(30, 20)));
    EXPECT_EQ(control->GetSelection(), drawing.document);
    EXPECT_EQ(drawing.kind, DrawToolKind::Select) << "the selection tool takes over";

    const QString document = QString::fromStdString(dir + "/report.docx");
    control->OnDropFile(document);
    EXPECT_EQ(drawing.embedded, std::vector<QString>{document});
    EXPECT_EQ(drawing.document.size(), 2u);
    drawing.embedSucceeds = false;
    control->OnDropFile(document);
    EXPECT_EQ(control->messages, std::vector<std::u16string>{u"refused"});

    QFile broken(QString::fromStdString(dir + "/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    control->OnDropFile(broken.fileName());
    EXPECT_EQ(control->messages.back(), u"sPictureNotRead");

    control->DropPicture(10, 10, QImage(4, 4, QImage::Format_RGB32), true);
    EXPECT_TRUE(drawing.HasBackground());
}

TEST_F(InkControlTest, CaptionEditorTakesNoPictures)
{
    Make(false);
    control->DropPicture(10, 40, QImage(4, 4, QImage::Format_RGB32), false);
    control->DropPicture(10, 40, QImage(4, 4, QImage::Format_RGB32), true);
    EXPECT_TRUE(drawing.document.empty());
    EXPECT_FALSE(drawing.HasBackground());
}

TEST_F(InkControlTest, ScrollingStaysOnThePaper)
{
    Make(true, {400, 300});
    QScrollBar* bar = control->ScrollBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->maximum(), 1550 - 300);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(control->GetScrollOffset(), 0) << "a line up at the top stays at the top";
    bar->setValue(1200);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(control->GetScrollOffset(), 1250) << "a page down near the end stops at the end";
    EXPECT_EQ(drawing.scroll, 1250);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(control->GetScrollOffset(), 1245);

    control->resize(400, 1600);
    EXPECT_EQ(bar->maximum(), 0) << "a window taller than the paper does not scroll";
    EXPECT_EQ(control->GetScrollOffset(), 0);
}

TEST_F(InkControlTest, ScrolledInkAndToolsWorkInDocumentPoints)
{
    Make(true, {400, 300});
    control->ScrollBar()->setValue(100);
    Write({{20, 60}, {80, 60}});
    ASSERT_EQ(Ink().strokes.size(), 1u);
    EXPECT_EQ(Ink().strokes[0].points[0], (bn::ink::Point{530, int32_t(std::lround(160 * InkUnitsPerPixel))}));

    control->onCommand(CInkControl::CmdArrow);
    EXPECT_FALSE(control->Overlay().isEnabled()) << "a drawing tool takes the mouse";
    QTest::mouseDClick(control.get(), Qt::LeftButton, {}, QPoint(50, 60));
    const auto it = std::find_if(drawing.toolCalls.begin(), drawing.toolCalls.end(),
                                 [](const auto& c) { return c.message == IInkDrawingLayer::Mouse::DoubleClick; });
    ASSERT_NE(it, drawing.toolCalls.end());
    EXPECT_EQ(it->point, QPoint(50, 160));
    EXPECT_EQ(Ink().strokes.size(), 1u) << "no ink while a drawing tool is chosen";
}

TEST_F(InkControlTest, ToolCommandsAreCheckedByTheCurrentTool)
{
    Make(true);
    for (const auto& [command, kind] : {std::pair{CInkControl::CmdLine, DrawToolKind::Line},
                                        {CInkControl::CmdErase, DrawToolKind::InkErase},
                                        {CInkControl::CmdLasso, DrawToolKind::InkSelect},
                                        {CInkControl::CmdDraw, DrawToolKind::Ink}}) {
        control->onCommand(command);
        EXPECT_EQ(drawing.kind, kind);
        bn::ui::CommandState state;
        control->onUpdate(command, state);
        EXPECT_TRUE(state.checked);
        control->onUpdate(CInkControl::CmdRect, state);
        EXPECT_FALSE(state.checked);
    }
    control->SetReadOnly(true);
    Write({{20, 60}, {80, 60}});
    EXPECT_TRUE(Ink().empty()) << "read only";
}

TEST_F(InkControlTest, NotesPaintRuledPaperWithItsMargin)
{
    Make(true, {400, 300});
    task->InternalGetNote()->SetTabletInfoNotes(2, 0, 0xCCFFFF);
    control->update();
    QImage image = control->grab().toImage();
    EXPECT_EQ(image.pixelColor(200, 80), QColor(100, 100, 255)) << "the first ruled line";
    EXPECT_EQ(image.pixelColor(80, 150), QColor(255, 100, 100)) << "the margin";
    EXPECT_EQ(image.pixelColor(200, 95), QColor(255, 255, 204)) << "the note's fill colour";
    control->ScrollBar()->setValue(10);
    image = control->grab().toImage();
    EXPECT_EQ(image.pixelColor(200, 70), QColor(100, 100, 255));
}

TEST_F(InkControlTest, RenderToBitmapSizesAndFill)
{
    Make(false);
    Write({{20, 60}, {80, 60}, {120, 90}});
    const QRect box = bn::ink::inkToPixels(Ink().boundingBox());
    auto bitmap = control->RenderToBitmap(task, false, 0x0000FF, 255);
    EXPECT_EQ(bitmap->Width(), box.x() + box.width() + 5);
    EXPECT_EQ(bitmap->Height(), box.y() + box.height() + 5);
    const auto* image = bn::win::bitmapHandles().get<QImage>(uint32_t(bitmap->BitmapHandle()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(image->pixelColor(70, 60), QColor(0, 0, 0)) << "the stroke";
    EXPECT_TRUE(bn::win::dcHandles().lookup(uint32_t(bitmap->DcHandle())));
    EXPECT_EQ(
        static_cast<CInkBitmap*>(control->RenderToBitmap(task, false, 0x0000FF, 0).get())->Image().pixelColor(1, 1),
        QColor(Qt::white));
    EXPECT_EQ(
        static_cast<CInkBitmap*>(control->RenderToBitmap(task, false, 0x0000FF, 128).get())->Image().pixelColor(1, 1),
        QColor(255, 127, 127));

    Make(true);
    drawing.AddRect({10, 40, 50, 30});
    auto withDrawing = control->RenderToBitmap(task, true, 0xFFFFFF, 255);
    EXPECT_EQ(withDrawing->Width(), 60 + 5) << "no strokes: the objects' extent";
    EXPECT_EQ(withDrawing->Height(), 70 + 5);
    const auto stretched = withDrawing->Stretch(13, 15);
    EXPECT_EQ(stretched->Width(), 13);
}

TEST_F(InkControlTest, NoteSavedAsJpegOrTheFailureSaid)
{
    Make(true);
    Write({{20, 60}, {80, 60}});
    control->picturePath = QString::fromStdString(makeTempDir("jpeg") + "/note.jpeg");
    control->onCommand(CInkControl::CmdSaveImage);
    QFile file(control->picturePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(3), QByteArray("\xFF\xD8\xFF", 3));
    EXPECT_TRUE(control->messages.empty());

    control->picturePath = QStringLiteral("/nonexistent-folder/note.jpeg");
    control->onCommand(CInkControl::CmdSaveImage);
    EXPECT_EQ(control->messages, std::vector<std::u16string>{u"sNotesPictureNotSaved"});
}

TEST_F(InkControlTest, PrintCommandGoesToTheMainView)
{
    Make(true);
    control->onCommand(CInkControl::CmdPrintImage);
    EXPECT_EQ(host.printPreview, 1);
}
