// The pictures of the panes: the priority marks (ten 16 x 16 images, image i for priority i) and
// the percent marks (21 images, image i for i x 5 percent), the same as the tree's, and the notes
// pane's tab strip (24 pixels wide, as long as its captions need, with the ink or the text tab selected, and its filler), drawn here.
#pragma once
#include <climits>
#include <QList>
#include <QPixmap>

namespace PaneImages
{

QList<QPixmap> PriorityImages();
QList<QPixmap> PercentImages();
// Where the strip's tabs end for these captions: the ink tab above inkEnd, the text tab between
// inkEnd and textEnd; the picture is `height` high.
struct TabStripLayout {
    int inkEnd = 60;
    int textEnd = 130;
    int height = 145;
};
// A strip that must fit into `maxHeight` shares it between the tabs, each at least
// MinimumTabLength long.
constexpr int MinimumTabLength = 16;
TabStripLayout LayOutTabStrip(const QString& inkCaption, const QString& textCaption, int maxHeight = INT_MAX);
// The strip with tab 0 (ink) or tab 1 (text) selected; the captions are already translated and are
// shortened with an ellipsis where their tab is shorter than they are.
QPixmap TabStrip(int selectedTab, const QString& inkCaption, const QString& textCaption, int maxHeight = INT_MAX);
QPixmap TabStripFiller();

} // namespace PaneImages
