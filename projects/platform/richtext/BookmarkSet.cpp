#include "platform/richtext/BookmarkSet.h"

#include <QHash>

namespace bn::richtext
{

namespace
{
constexpr int BookmarkSetProperty = QTextFormat::UserProperty + 0x5228;
}

void setBookmarks(QTextCharFormat& format, const QStringList& names)
{
    format.setAnchorNames(names);
    format.setProperty(BookmarkSetProperty, int(qHash(names)));
}

} // namespace bn::richtext
