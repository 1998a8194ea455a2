// The priority and percent-complete marks of a topic, drawn for this program in one flat style, so
// that the tree's cells and the properties pane show the same pictures. 16 by 16 pixels.
#pragma once
#include <QImage>

namespace TopicMarks
{

// Priority 1 (most urgent) to 9; 0 gives a blank picture.
QImage Priority(int priority);
// Percent complete in steps of 5 (0 to 20); 20 is done.
QImage Percent(int step);

} // namespace TopicMarks
