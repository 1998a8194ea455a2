/*
 * Draws each command's picture with QPainter in a 16 by 16 unit space and hands it out as an icon
 * or as a job that draws it ahead. drawings() maps a command id to a drawing function. Each
 * function is built from small shape helpers that share one outline colour and one pen style.
 * CommandIcon wraps a drawing in a lazy icon, drawn at 16 pixels and, when asked, at 32 by
 * doubling the painter's scale. CommandPicturesToPredraw returns the same 16-pixel drawings under
 * the keys CommandIcon passes.
 */
#include "Brennic/app/CommandIcons.h"

#include "Brennic/app/CommandIds.h"
#include "platform/ui/LazyIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace
{

// The palette every picture draws from: kLine is the common outline, and kPaper fills pages and
// window bodies.
const QColor kLine(60, 60, 60);
const QColor kPaper(255, 255, 255);
const QColor kFolder(242, 201, 76);
const QColor kBlue(58, 123, 213);
const QColor kGreen(61, 163, 93);
const QColor kRed(214, 69, 69);
const QColor kGrey(138, 138, 138);
const QColor kLight(225, 232, 242);
const QColor kGold(230, 170, 40);

using Draw = std::function<void(QPainter&)>;

// Sets a solid pen with round caps and joins, so thin strokes end and turn rounded. The default
// width of one unit is one pixel in the 16-pixel picture and two pixels in the 32-pixel one.
void pen(QPainter& p, const QColor& c, qreal w = 1.0)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void page(QPainter& p, qreal x = 2.5, qreal y = 1.5, qreal w = 10, qreal h = 13)
{
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 3, y);
    path.lineTo(x + w, y + 3);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    pen(p, kLine);
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
    p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

// Draws count grey strokes of width w, two units apart, starting at y. For example, count 3 at y 5
// gives lines at 5, 7 and 9.
void textLines(QPainter& p, qreal x, qreal y, int count, qreal w = 6)
{
    pen(p, kGrey);
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + i * 2), QPointF(x + w, y + i * 2));
}

// Draws a round 6-unit badge in the bottom-right corner, outlined in a darker shade of fill, with
// a white sign. The horizontal bar is drawn for every sign; '+' adds the upright bar, and 'x' adds
// two diagonals over it.
void badge(QPainter& p, const QColor& fill, char sign)
{
    pen(p, fill.darker(140));
    p.setBrush(fill);
    p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
    pen(p, Qt::white, 1.2);
    p.drawLine(QPointF(10.8, 12.5), QPointF(14.2, 12.5));
    if (sign == '+') p.drawLine(QPointF(12.5, 10.8), QPointF(12.5, 14.2));
    if (sign == 'x') {
        p.drawLine(QPointF(11, 11), QPointF(14, 14));
        p.drawLine(QPointF(14, 11), QPointF(11, 14));
    }
}

// Centres text in box using a fresh Arial font of px pixels. The plain setPen(colour) replaces any
// pen an earlier helper left on the painter.
void letters(QPainter& p, const QString& text, const QRectF& box, int px, bool bold, const QColor& colour,
             bool italic = false, bool underline = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(px);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void topicBox(QPainter& p, const QRectF& r, const QColor& fill)
{
    pen(p, kLine);
    p.setBrush(fill);
    p.drawRoundedRect(r, 1.5, 1.5);
}

// Draws a two-unit shaft and a filled triangular head. u is the unit direction and n its normal;
// the tip lies 2.5 units past to, and the base corners lie 2.5 units before it, 3.5 to each side.
// For from (8,14) to (8,4), u is (0,-1) and n is (1,0), so the tip is (8,1.5) and the base corners
// are (11.5,6.5) and (4.5,6.5).
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    pen(p, colour, 2.0);
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len, n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to + u * 2.5);
    head.lineTo(to - u * 2.5 + n * 3.5);
    head.lineTo(to - u * 2.5 - n * 3.5);
    head.closeSubpath();
    // The head is only filled, with the pen cleared, so the shaft's round-join pen does not blunt
    // its corners.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

// A document with a coloured letter badge: the word processor's or the spreadsheet's.
void officeDocument(QPainter& p, const QColor& badge, const QString& letter)
{
    // The page is shifted right to x 3.5 so the 9 by 8 coloured square at the left overlaps its
    // edge. The letter is centred in that same square.
    page(p, 3.5, 1.5, 10, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    p.drawRect(QRectF(0.5, 4.5, 9, 8));
    letters(p, letter, QRectF(0.5, 4.5, 9, 8), 8, true, Qt::white);
}

// The darker back with its tab is drawn first, then the front flap over it, slanting out to
// (15.5,7.5), so the back shows only above the flap.
void folder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    pen(p, kLine);
    p.setBrush(kFolder.darker(115));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    p.setBrush(kFolder);
    p.drawPath(front);
}

// The shackle rises from (5,8) and arcs over the top from (5,5) to (11,5). Its right leg ends at x
// 11 in both states, since open takes 2 off right 13. Only the leg's end height differs: 8 when
// closed, reaching into the body that starts at 7.5, and 5.5 when open, stopping short of it.
void lock(QPainter& p, bool open)
{
    pen(p, kLine, 1.5);
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    const qreal right = open ? 13.0 : 11.0;
    shackle.moveTo(5, 8);
    shackle.lineTo(5, 5);
    shackle.arcTo(QRectF(5, 2, 6, 6), 180, -180);
    shackle.lineTo(right - (open ? 2 : 0), open ? 5.5 : 8);
    p.drawPath(shackle);
    pen(p, kLine);
    // The body is drawn after the shackle so it covers the legs' lower ends.
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(3.5, 7.5, 9, 7), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    p.drawEllipse(QRectF(7, 9.5, 2, 2));
    p.drawRect(QRectF(7.5, 11, 1, 2));
}

void windowFrame(QPainter& p)
{
    pen(p, kLine);
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(2, 3, 12, 2));
}

// A window with one pane in it.
void windowPane(QPainter& p, const QRectF& pane, const QColor& fill)
{
    windowFrame(p);
    pen(p, kLine);
    p.setBrush(fill);
    p.drawRect(pane);
}

// Pane shapes shared by the note-layout pictures: kBottomPane runs along the window's bottom, and
// kRightPane runs down its right side below the title band.
const QColor kNote(255, 242, 150);
const QRectF kBottomPane(1.5, 9.5, 13, 4);
const QRectF kRightPane(10.5, 5.5, 4, 8);

void magnifier(QPainter& p)
{
    pen(p, kLine, 1.2);
    p.setBrush(kLight);
    p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    pen(p, kLine, 2.5);
    p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
}

void twoPages(QPainter& p)
{
    page(p, 1.5, 1.5, 8, 10);
    page(p, 6.5, 4.5, 8, 10);
    textLines(p, 8.5, 9, 3, 4);
}

// Maps each command id to its drawing; a command absent here has no picture. The map is built on
// the first call and lives until the program ends. Its lambdas capture nothing, and std::map never
// moves its values, so the references that CommandIcon and CommandPicturesToPredraw hold into it
// stay valid.
const std::map<unsigned, Draw>& drawings()
{
    static const std::map<unsigned, Draw> d = {
        {cmd::New, [](QPainter& p) { page(p); }},
        {cmd::Open, [](QPainter& p) { folder(p); }},
        {cmd::Save,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 1.5, 7, 5));
             p.setBrush(kGrey);
             p.drawRect(QRectF(4.5, 9.5, 7, 5));
         }},
        {cmd::PrintPreview,
         [](QPainter& p) {
             page(p, 1.5, 1.5, 10, 13);
             textLines(p, 3.5, 5, 3, 5);
             pen(p, kLine, 1.1);
             p.setBrush(kLight);
             p.drawEllipse(QRectF(7.5, 7.5, 5, 5));
             pen(p, kLine, 2);
             p.drawLine(QPointF(12, 12), QPointF(14.5, 14.5));
         }},
        {cmd::Cut,
         [](QPainter& p) {
             pen(p, kLine, 1.2);
             p.drawLine(QPointF(5, 1.5), QPointF(10, 10));
             p.drawLine(QPointF(11, 1.5), QPointF(6, 10));
             p.setBrush(Qt::NoBrush);
             pen(p, kRed, 1.5);
             p.drawEllipse(QRectF(2, 10, 4, 4));
             p.drawEllipse(QRectF(10, 10, 4, 4));
         }},
        {cmd::Copy, [](QPainter& p) { twoPages(p); }},
        {cmd::Paste,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(QColor(196, 150, 100));
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
             p.setBrush(kGrey);
             p.drawRect(QRectF(4.5, 1.5, 4, 2));
             page(p, 6.5, 6.5, 8, 8);
         }},
        {cmd::PasteSibling,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(QColor(196, 150, 100));
             p.drawRoundedRect(QRectF(1.5, 2.5, 9, 12), 1, 1);
             p.setBrush(kGrey);
             p.drawRect(QRectF(4, 1.5, 4, 2));
             topicBox(p, QRectF(7.5, 5.5, 7, 3.5), kLight);
             topicBox(p, QRectF(7.5, 10.5, 7, 3.5), kGreen);
         }},
        {cmd::Undo,
         [](QPainter& p) {
             // A blue curve from (4,7) bends up and right, then back down to (10,13.5). A filled
             // triangle at its start forms the head, with the pen cleared so the head has no
             // outline.
             pen(p, kBlue, 2);
             p.setBrush(Qt::NoBrush);
             QPainterPath curve;
             curve.moveTo(4, 7);
             curve.cubicTo(8, 3, 15, 5, 13, 11);
             curve.lineTo(10, 13.5);
             p.drawPath(curve);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             QPainterPath head;
             head.moveTo(1.5, 8.5);
             head.lineTo(6.5, 3.5);
             head.lineTo(7, 9.5);
             head.closeSubpath();
             p.drawPath(head);
         }},
        {cmd::LockTopic, [](QPainter& p) { lock(p, false); }},
        {cmd::UnlockTopic, [](QPainter& p) { lock(p, true); }},
        {cmd::SpellAll,
         [](QPainter& p) {
             // The text fills the top 9 units; the green tick below runs down to (6.5,14) and then
             // up to (12.5,8.5).
             letters(p, QStringLiteral("ABC"), QRectF(0, 0, 16, 9), 7, true, kLine);
             pen(p, kGreen, 2);
             p.drawLine(QPointF(4, 11.5), QPointF(6.5, 14));
             p.drawLine(QPointF(6.5, 14), QPointF(12.5, 8.5));
         }},
        {cmd::GotoUrl,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(QColor(120, 180, 235));
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setBrush(Qt::NoBrush);
             // The globe's lines are white with alpha 200, so the blue fill shows faintly through
             // them.
             pen(p, QColor(255, 255, 255, 200));
             p.drawEllipse(QRectF(5, 1.5, 6, 13));
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
             p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
         }},
        {cmd::AddTopic,
         [](QPainter& p) {
             topicBox(p, QRectF(1.5, 2.5, 11, 5), kLight);
             badge(p, kGreen, '+');
         }},
        {cmd::AddSubTopic,
         [](QPainter& p) {
             topicBox(p, QRectF(1.5, 1.5, 9, 4.5), kLight);
             pen(p, kLine);
             // An L-shaped line runs from under the box down to y 11.5 and right to x 8, ending
             // just before the badge, which starts at 9.5.
             p.drawLine(QPointF(3.5, 6), QPointF(3.5, 11.5));
             p.drawLine(QPointF(3.5, 11.5), QPointF(8, 11.5));
             badge(p, kGreen, '+');
         }},
        {cmd::DeleteTopic,
         [](QPainter& p) {
             topicBox(p, QRectF(1.5, 2.5, 11, 5), kLight);
             badge(p, kRed, 'x');
         }},
        {cmd::Find, [](QPainter& p) { magnifier(p); }},
        {cmd::FindNext,
         [](QPainter& p) {
             magnifier(p);
             arrow(p, QPointF(11.5, 3.5), QPointF(15, 3.5), kGreen);
         }},
        {cmd::Numbering,
         [](QPainter& p) {
             // The two labels fill the top and bottom halves of the left 8 units, each followed by
             // one text line, at y 4 and y 12.
             letters(p, QStringLiteral("1."), QRectF(0, 0, 8, 8), 7, true, kBlue);
             letters(p, QStringLiteral("2."), QRectF(0, 8, 8, 8), 7, true, kBlue);
             textLines(p, 8.5, 4, 1, 6);
             textLines(p, 8.5, 12, 1, 6);
         }},
        {cmd::TabletPC,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(QColor(80, 80, 90));
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
             p.setBrush(kLight);
             p.drawRect(QRectF(3.5, 4.5, 9, 7));
             pen(p, kBlue, 1.2);
             p.drawLine(QPointF(5, 10), QPointF(8, 6.5));
             p.drawLine(QPointF(8, 6.5), QPointF(10.5, 9));
         }},
        {cmd::SaveAllToTemplate,
         [](QPainter& p) {
             page(p, 1.5, 1.5, 10, 13);
             topicBox(p, QRectF(3.5, 4.5, 6, 2.5), kLight);
             topicBox(p, QRectF(5.5, 8.5, 4, 2.5), kLight);
             arrow(p, QPointF(13.5, 6), QPointF(13.5, 12), kGreen);
         }},
        {cmd::SaveSelectedToTemplate,
         [](QPainter& p) {
             page(p, 1.5, 1.5, 10, 13);
             topicBox(p, QRectF(3.5, 4.5, 6, 2.5), kLight);
             // Same as SaveAllToTemplate except that the second topic is blue instead of light.
             topicBox(p, QRectF(5.5, 8.5, 4, 2.5), kBlue);
             arrow(p, QPointF(13.5, 6), QPointF(13.5, 12), kGreen);
         }},
        {cmd::ShiftUp, [](QPainter& p) { arrow(p, QPointF(8, 14), QPointF(8, 4), kBlue); }},
        {cmd::ShiftDown, [](QPainter& p) { arrow(p, QPointF(8, 2), QPointF(8, 12), kBlue); }},
        {cmd::Outdent,
         [](QPainter& p) {
             // Six text lines at x 8.5, from y 3 to 13, with an arrow in the left margin pointing
             // left here and right for Indent.
             textLines(p, 8.5, 3, 6, 6);
             arrow(p, QPointF(7, 8), QPointF(2.5, 8), kBlue);
         }},
        {cmd::Indent,
         [](QPainter& p) {
             textLines(p, 8.5, 3, 6, 6);
             arrow(p, QPointF(1.5, 8), QPointF(5.5, 8), kBlue);
         }},
        {cmd::ExportToWord, [](QPainter& p) { officeDocument(p, QColor(43, 87, 154), QStringLiteral("W")); }},
        {cmd::ExportToExcel, [](QPainter& p) { officeDocument(p, QColor(33, 115, 70), QStringLiteral("X")); }},
        {cmd::ExportToMindManager,
         [](QPainter& p) {
             // The connecting lines are drawn before the corner circles, so the circles cover
             // their ends.
             topicBox(p, QRectF(5.5, 6, 5, 4), kGold);
             pen(p, kLine);
             p.drawLine(QPointF(5.5, 8), QPointF(2, 4));
             p.drawLine(QPointF(5.5, 8), QPointF(2, 12));
             p.drawLine(QPointF(10.5, 8), QPointF(14, 4));
             p.drawLine(QPointF(10.5, 8), QPointF(14, 12));
             p.setBrush(kLight);
             for (QPointF c : {QPointF(2, 4), QPointF(2, 12), QPointF(14, 4), QPointF(14, 12)})
                 p.drawEllipse(c, 1.5, 1.5);
         }},
        {cmd::TaskInfoBar, [](QPainter& p) { windowPane(p, QRectF(9.5, 5.5, 5, 8), kGold); }},
        {cmd::NotesBar, [](QPainter& p) { windowPane(p, kBottomPane, kNote); }},
        {cmd::BottomNotes,
         [](QPainter& p) {
             windowPane(p, kBottomPane, kNote);
             // The arrow points down into the bottom pane; RightNotes' arrow points right into the
             // right pane.
             arrow(p, QPointF(6, 5.5), QPointF(6, 8), kGreen);
         }},
        {cmd::RightNotes,
         [](QPainter& p) {
             windowPane(p, kRightPane, kNote);
             arrow(p, QPointF(3.5, 9.5), QPointF(7.5, 9.5), kGreen);
         }},
        {cmd::RestoreDefaults,
         [](QPainter& p) {
             windowPane(p, kRightPane, kGold);
             p.setBrush(kNote);
             p.drawRect(QRectF(1.5, 10.5, 9, 3));
         }},
        {cmd::FontBold, [](QPainter& p) { letters(p, QStringLiteral("B"), QRectF(0, 0, 16, 16), 13, true, kLine); }},
        {cmd::FontItalic,
         [](QPainter& p) { letters(p, QStringLiteral("I"), QRectF(0, 0, 16, 16), 13, true, kLine, true); }},
        {cmd::FontUnderline,
         [](QPainter& p) {
             // The letter is centred in a box one unit higher and 14 high, leaving room for the
             // line at y 14.
             letters(p, QStringLiteral("U"), QRectF(0, -1, 16, 14), 12, true, kLine);
             pen(p, kLine, 1.2);
             p.drawLine(QPointF(4, 14), QPointF(12, 14));
         }},
        {cmd::SyncOnlyOneMap,
         [](QPainter& p) {
             topicBox(p, QRectF(4.5, 1.5, 7, 4), kGold);
             pen(p, kLine);
             p.drawLine(QPointF(8, 5.5), QPointF(8, 8));
             arrow(p, QPointF(3, 12), QPointF(13, 12), kBlue);
         }},
        {cmd::Hyperlink,
         [](QPainter& p) {
             pen(p, kBlue, 1.6);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
             p.drawRoundedRect(QRectF(7.5, 5.5, 7, 5), 2.5, 2.5);
         }},
        {cmd::Attachment,
         [](QPainter& p) {
             pen(p, kLine, 1.3);
             p.setBrush(Qt::NoBrush);
             QPainterPath clip;
             clip.moveTo(10, 5);
             clip.lineTo(10, 12);
             clip.arcTo(QRectF(5, 9.5, 5, 5), 0, -180);
             clip.lineTo(5, 3.5);
             clip.arcTo(QRectF(5, 1.5, 3.5, 3.5), 180, -180);
             clip.lineTo(8.5, 11);
             p.drawPath(clip);
         }},
        {cmd::ChangeFont, [](QPainter& p) { letters(p, QStringLiteral("Aa"), QRectF(0, 0, 16, 16), 11, true, kBlue); }},
        {cmd::DocProperties,
         [](QPainter& p) {
             page(p);
             textLines(p, 4.5, 6, 4, 6);
         }},
        {cmd::Options,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(kGrey);
             // Draws eight teeth at 45-degree steps. Each tooth is drawn in a frame moved to the
             // centre (8,8) and turned, and save/restore undoes the move and turn before the next.
             // A tooth spans 4 to 7 units from the centre; the body circle drawn after it reaches
             // 5.5, leaving 1.5 units of each tooth showing.
             for (int i = 0; i < 8; ++i) {
                 p.save();
                 p.translate(8, 8);
                 p.rotate(i * 45);
                 p.drawRect(QRectF(-1.5, -7, 3, 3));
                 p.restore();
             }
             p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
             p.setBrush(kPaper);
             p.drawEllipse(QRectF(6, 6, 4, 4));
         }},
        {cmd::Exit,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(QColor(196, 150, 100));
             p.drawRect(QRectF(1.5, 1.5, 8, 13));
             arrow(p, QPointF(6.5, 8), QPointF(13, 8), kRed);
         }},
        {cmd::About,
         [](QPainter& p) {
             pen(p, kBlue.darker(120));
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             letters(p, QStringLiteral("i"), QRectF(1.5, 1.5, 13, 13), 11, true, Qt::white);
         }},
        {cmd::Manual,
         [](QPainter& p) {
             pen(p, kLine);
             p.setBrush(kBlue);
             p.drawRect(QRectF(2.5, 1.5, 11, 13));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 3.5, 7, 4));
         }},
        {cmd::QuickStart,
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kGold);
             QPainterPath bolt;
             // The pen is set just before drawPath, so the bolt is outlined in kLine as well as
             // filled in gold.
             bolt.moveTo(9.5, 1);
             bolt.lineTo(3.5, 9);
             bolt.lineTo(7.5, 9);
             bolt.lineTo(6, 15);
             bolt.lineTo(12.5, 6.5);
             bolt.lineTo(8.5, 6.5);
             bolt.closeSubpath();
             pen(p, kLine);
             p.drawPath(bolt);
         }},
    };
    return d;
}

} // namespace

namespace
{

// Keys of the command pictures drawn ahead: the command id in this range.
constexpr std::uint64_t kPredrawnCommand = std::uint64_t(1) << 32;

// Every painter here is fresh, so antialiasing for shapes and text is turned on before each
// drawing.
void Prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The 16-pixel picture of a command, on any thread.
QImage SmallPicture(const Draw& draw)
{
    // The 16-pixel canvas comes from bn::ui::smallIconPicture; the drawing is taken by reference
    // and used only during this call.
    return bn::ui::smallIconPicture([&draw](QPainter& p) {
        Prepare(p);
        draw(p);
    });
}

// The pictures of a command, drawn at 16 pixels and, unless `smallOnly`, at 32.
QIcon DrawnIcon(const Draw& draw, bool smallOnly)
{
    // The 32-pixel picture reuses the same drawing at scale 2. A point at (8,8) lands on pixel
    // (16,16), and a one-unit pen becomes two pixels wide.
    QIcon icon = bn::ui::smallIcon(SmallPicture(draw));
    if (smallOnly) return icon;
    QPixmap pixmap(32, 32);
    // A new QPixmap's contents are undefined, so it is cleared to transparent for the background
    // to show through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    Prepare(p);
    p.scale(2, 2);
    draw(p);
    // The painter is ended before the pixmap goes into the icon, so the icon receives the finished
    // picture.
    p.end();
    icon.addPixmap(pixmap);
    return icon;
}

} // namespace

// Returns a null icon for an id without a drawing. Otherwise it returns a lazy icon keyed
// kPredrawnCommand | id; for a 32-bit id that is 2^32 + id, for example 4295024896 for New
// (57600). This is the same key CommandPicturesToPredraw gives that id.
QIcon CommandIcon(unsigned id)
{
    const auto& all = drawings();
    auto it = all.find(id);
    if (it == all.end()) return {};
    // Most commands sit in menus not yet opened: their pictures are drawn when first shown.
    const Draw& draw = it->second; // one of drawings(), which live as long as the program
    return bn::ui::lazyIcon([&draw](bool smallOnly) { return DrawnIcon(draw, smallOnly); },
                            kPredrawnCommand | id);
}

// Keeps the order of ids, skips ids without a drawing, and adds one entry per occurrence, so a
// repeated id gives repeated jobs. Each job draws only the 16-pixel picture and holds a reference
// into drawings().
std::vector<std::pair<std::uint64_t, std::function<QImage()>>> CommandPicturesToPredraw(
    const std::vector<unsigned>& ids)
{
    std::vector<std::pair<std::uint64_t, std::function<QImage()>>> pictures;
    for (unsigned id : ids) {
        const auto it = drawings().find(id);
        if (it == drawings().end()) continue;
        const Draw& draw = it->second;
        pictures.emplace_back(kPredrawnCommand | id, [&draw] { return SmallPicture(draw); });
    }
    return pictures;
}

const std::vector<unsigned>& CommandIconIds()
{
    // Built once from the keys of drawings(), so it lists each id once, in ascending order.
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> list;
        for (const auto& [id, draw] : drawings())
            list.push_back(id);
        return list;
    }();
    return ids;
}
