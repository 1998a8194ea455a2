#include "InkControlFixture.h"

#include "Brennic/notes/CInkBitmap.h"
#include "platform/ink/Isf.h"
#include "platform/ui/ColorButton.h"
#include "platform/win/Handles.h"
#include "support/TempEnv.h"

#include <QComboBox>
#include <QFile>
#include <QScrollBar>

#include <fstream>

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
    EXPECT_EQ(CurrentToolKind, DrawToolKind::Ink);
    EXPECT_EQ(control->PenWidthBox()->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(control->Overlay().defaultAttributes().width, 3 * InkUnitsPerPixel);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x0000FFu);

    task->InternalGetNote()->SetTabletInfoNotes(4, 0x00FF00, 0xFFFFFF);
    Make(true);
    EXPECT_EQ(control->PenWidthBox()->currentIndex(), 3);
    EXPECT_DOUBLE_EQ(control->Overlay().defaultAttributes().width, 4 * InkUnitsPerPixel);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x00FF00u);
}

TEST_F(InkControlTest, ANoteShownAgainKeepsTheToolAnotherTopicGetsThePen)
{
    Make(true);
    CurrentToolKind = DrawToolKind::Rectangle;
    // The pane shows the same note again after the user's own edit of a text box.
    control->SetTabletData(u"");
    control->PrepareForTask();
    EXPECT_EQ(CurrentToolKind, DrawToolKind::Rectangle);

    bn::com::CComPtr<ITask> other;
    ASSERT_EQ(S_OK, tree->AddTask(0, -1, bn::com::CComBSTR(u"Other"), &other));
    host.task = static_cast<CTask*>(static_cast<ITask*>(other));
    control->SetTabletData(u"");
    control->PrepareForTask();
    EXPECT_EQ(CurrentToolKind, DrawToolKind::Ink);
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
    control->TextButton()->pickColor(0x00FF00);
    EXPECT_EQ(task->InternalGetForeColor(), 0x00FF00u);
    EXPECT_EQ(params.CaptionInkColor, 0x00FF00u);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x00FF00u);
    control->TextButton()->pickDefault();
    EXPECT_EQ(task->InternalGetForeColor(), 0x00FF00u) << "the entry without colour";
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x00FF00u);

    Make(true);
    control->customColor = 0x123456;
    control->TextButton()->pickCustom();
    EXPECT_EQ(NotePen(task), 0x123456u);
    EXPECT_EQ(params.NoteInkColor, 0x123456u);
    EXPECT_EQ(control->Overlay().defaultAttributes().color, 0x123456u);
    control->TextButton()->pickDefault();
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
    control->FillButton()->pickColor(0x00FFFF);
    LONG fill = 0;
    task->get_FillColor(&fill);
    EXPECT_EQ(COLORREF(fill), 0x00FFFFu);
    EXPECT_EQ(host.repaintTree, 1);

    Make(true);
    control->FillButton()->pickColor(0x0000FF);
    EXPECT_EQ(NoteFill(task), 0x0000FFu);
    control->FillButton()->pickDefault();
    EXPECT_EQ(NoteFill(task), 0xFFFFFFu) << "no fill is white paper";
}

TEST_F(InkControlTest, SelectedObjectsTakeTheColoursAndDecideTheButtons)
{
    Make(true);
    CDrawObj* rect = AddRect({10, 40, 30, 60});
    CDrawObj* picture = AddPicture({40, 40, 60, 60});
    control->DrawEditor()->Select(rect, false);
    control->UpdateColorButtons();
    EXPECT_TRUE(control->TextButton()->isEnabled());
    control->TextButton()->pickColor(0x0000FF);
    EXPECT_EQ(rect->GetLineColor(), 0x0000FFu);
    EXPECT_FALSE(rect->IsNoOutline());
    EXPECT_EQ(NotePen(task), 0u) << "the note's pen stays";
    control->FillButton()->pickDefault();
    EXPECT_TRUE(rect->IsNoFill());

    control->DrawEditor()->Select(picture, true);
    control->UpdateColorButtons();
    EXPECT_FALSE(control->TextButton()->isEnabled()) << "a picture cannot be outlined";
    EXPECT_FALSE(control->FillButton()->isEnabled());
}

TEST_F(InkControlTest, EraseRemovesSelectedObjectsAndOnlyTheToolBarOffersTheBackground)
{
    Make(true);
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::yellow);
    Drawing().SetBackgroundImage(*DrawPicture::FromImage(tile));
    const auto hasBackground = [&] { return !Drawing().GetBackground().GetImage().IsNull(); };
    control->UpdateColorButtons();
    EXPECT_FALSE(control->FillButton()->isEnabled()) << "the paper is covered";

    QTest::keyClick(control.get(), Qt::Key_Delete);
    EXPECT_TRUE(hasBackground()) << "Delete with nothing selected does nothing";
    EXPECT_TRUE(control->questions.empty());

    control->onCommand(CInkControl::CmdDraw);
    Write({{100, 100}, {160, 120}});
    control->onCommand(CInkControl::CmdLasso);
    control->Overlay().select({0});
    control->onCommand(CInkControl::CmdEraseSelection);
    EXPECT_TRUE(Ink().empty()) << "the selected strokes go";
    EXPECT_TRUE(hasBackground());
    EXPECT_TRUE(control->questions.empty()) << "the background is not asked about along with them";

    control->answerYes = false;
    control->onCommand(CInkControl::CmdEraseSelection);
    EXPECT_TRUE(hasBackground());
    control->answerYes = true;
    const int before = host.changeInkNotes;
    control->onCommand(CInkControl::CmdEraseSelection);
    EXPECT_FALSE(hasBackground());
    EXPECT_EQ(control->questions, (std::vector<std::u16string>{u"sRemoveBackground", u"sRemoveBackground"}));
    EXPECT_TRUE(control->FillButton()->isEnabled());
    EXPECT_EQ(host.changeInkNotes, before + 1);

    control->DrawEditor()->Select(AddRect({10, 40, 30, 60}), false);
    QTest::keyClick(control.get(), Qt::Key_Delete);
    EXPECT_TRUE(Objects().empty());
    EXPECT_FALSE(control->DrawEditor()->HasSelection());
}

TEST_F(InkControlTest, PastesLandFourPixelsFurtherEachTimeAndANewCopyStartsAgain)
{
    Make(true);
    control->DrawEditor()->Select(AddRect({10, 40, 30, 60}), false);
    control->onCommand(CInkControl::CmdCopy);
    const auto topLeft = [&] {
        const DrawRect r = control->DrawEditor()->GetSelection().front()->GetPosition().Normalized();
        return QPoint(r.left, r.top);
    };
    std::vector<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        control->onCommand(CInkControl::CmdPaste);
        ASSERT_EQ(control->DrawEditor()->GetSelection().size(), 1u);
        places.push_back(topLeft());
    }
    EXPECT_EQ(places, (std::vector<QPoint>{{14, 44}, {18, 48}, {22, 52}}));
    QTest::keyClick(control.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(control.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(topLeft(), QPoint(26, 56)) << "a new copy starts again at 4";
    EXPECT_EQ(Objects().size(), 5u);

    QTest::keyClick(control.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Objects().size(), 4u) << "cut removes the selection";
}

TEST_F(InkControlTest, StackingOrderCommands)
{
    Make(true);
    CDrawObj* a = AddRect({0, 30, 5, 35});
    CDrawObj* b = AddRect({0, 40, 5, 45});
    CDrawObj* c = AddRect({0, 50, 5, 55});
    control->DrawEditor()->Select(a, false);
    control->onCommand(CInkControl::CmdMoveToFront);
    EXPECT_EQ(Objects(), (std::vector<CDrawObj*>{b, c, a}));
    control->onCommand(CInkControl::CmdMoveBack);
    EXPECT_EQ(Objects(), (std::vector<CDrawObj*>{b, a, c}));
    control->onCommand(CInkControl::CmdMoveToBack);
    EXPECT_EQ(Objects(), (std::vector<CDrawObj*>{a, b, c}));
    control->onCommand(CInkControl::CmdMoveFront);
    EXPECT_EQ(Objects(), (std::vector<CDrawObj*>{b, a, c}));

    control->DrawEditor()->Select(b, true);
    bn::ui::CommandState state;
    control->onUpdate(CInkControl::CmdMoveToFront, state);
    EXPECT_FALSE(state.enabled) << "only with exactly one object selected";
}

TEST_F(InkControlTest, DroppedPicturesBecomeObjectsAndOtherFilesAreEmbedded)
{
    Make(true);
    const std::string dir = makeTempDir("drops");
    const std::filesystem::path picturePath = dir + "/HOLIDAY.JPG";
    QImage(30, 20, QImage::Format_RGB32).save(QString::fromStdString(picturePath.string()), "JPEG");
    QCursor::setPos(control->mapToGlobal(QPoint(50, 100)));
    control->OnDropFile(picturePath);
    ASSERT_EQ(Objects().size(), 1u);
    const QPoint at = control->mapFromGlobal(QCursor::pos());
    EXPECT_EQ(Objects()[0]->GetPosition().Normalized(), (DrawRect{at.x(), at.y(), at.x() + 30, at.y() + 20}));
    EXPECT_FALSE(Objects()[0]->CanOutline()) << "a picture";
    EXPECT_EQ(control->DrawEditor()->GetSelection(), Objects());
    EXPECT_EQ(CurrentToolKind, DrawToolKind::Select) << "the selection tool takes over";
    EXPECT_FALSE(control->Overlay().isEnabled());

    const std::filesystem::path document = dir + "/report.docx";
    QFile file(QString::fromStdString(document.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 a word-processor document");
    file.close();
    control->OnDropFile(document);
    EXPECT_EQ(Objects().size(), 2u) << "embedded";
    control->OnDropFile(dir + "/missing.docx");
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_EQ(control->messages.size(), 1u) << "the reason is shown";

    std::ofstream(dir + "/broken.png") << "not a picture";
    control->OnDropFile(dir + "/broken.png");
    EXPECT_EQ(control->messages.size(), 2u);

    control->DropPicture(10, 10, QImage(4, 4, QImage::Format_RGB32), true);
    EXPECT_FALSE(Drawing().GetBackground().GetImage().IsNull());
}

TEST_F(InkControlTest, CaptionEditorTakesNoPictures)
{
    Make(false);
    EXPECT_EQ(control->DrawEditor(), nullptr);
    control->DropPicture(10, 40, QImage(4, 4, QImage::Format_RGB32), false);
    control->OnDropFile("/tmp/picture.png");
    EXPECT_TRUE(control->messages.empty());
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
    EXPECT_EQ(Drawing().GetScrollOffset(), 1250);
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

    CDrawObj* rect = AddRect({40, 150, 80, 180});
    control->onCommand(CInkControl::CmdArrow);
    EXPECT_FALSE(control->Overlay().isEnabled()) << "a drawing tool takes the mouse";
    Write({{60, 65}});
    EXPECT_EQ(control->DrawEditor()->GetSelection(), std::vector<CDrawObj*>{rect}) << "clicked at document y 165";
    EXPECT_EQ(Ink().strokes.size(), 1u) << "no ink while a drawing tool is chosen";

    control->objectFile = QString::fromStdString(makeTempDir("insert") + "/data.bin");
    QFile file(control->objectFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    file.close();
    control->onCommand(CInkControl::CmdOle);
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Objects()[1]->GetPosition().Normalized().left, 10);
    EXPECT_EQ(Objects()[1]->GetPosition().Normalized().top, 140) << "at (10, 40) of the window";
}

TEST_F(InkControlTest, ToolCommandsAreCheckedByTheCurrentTool)
{
    Make(true);
    for (const auto& [command, kind] : {std::pair{CInkControl::CmdLine, DrawToolKind::Line},
                                        {CInkControl::CmdErase, DrawToolKind::InkErase},
                                        {CInkControl::CmdLasso, DrawToolKind::InkSelect},
                                        {CInkControl::CmdDraw, DrawToolKind::Ink}}) {
        control->onCommand(command);
        EXPECT_EQ(CurrentToolKind, kind);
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
    AddRect({10, 40, 60, 70});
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
