// The text that marks a list item: its number ("3.") or its bullet, for readers and writers that
// show a list without a list of their own.
#pragma once
#include <QString>

class QTextBlock;

namespace bn::richtext
{

// Empty for a block that is no list item.
QString listMarker(const QTextBlock& block);

} // namespace bn::richtext
