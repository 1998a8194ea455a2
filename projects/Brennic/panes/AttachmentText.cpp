#include "Brennic/panes/AttachmentText.h"

#include "platform/com/Date.h"

#include <algorithm>

QString AttachmentSizeText(LONG size)
{
    static const char* const units[] = {" bytes", " KB", " MB", " GB"};
    LONG value = size;
    LONG remainder = 0;
    int unit = 0;
    while (unit < 3 && value > 1024) {
        remainder = value % 1024;
        value /= 1024;
        ++unit;
    }
    // One decimal, cut: 1023 bytes over a whole KB still show as ",9".
    remainder = remainder * 10 / 1024;
    QString text = QString::number(value);
    if (remainder > 0) text += QLatin1Char(',') + QString::number(remainder);
    return text + QLatin1String(units[unit]);
}

QString AttachmentTimeText(DATE time)
{
    const auto parts = bn::com::dateToParts(time);
    if (!parts) return {};
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(parts->day, 2, 10, QLatin1Char('0'))
        .arg(parts->month, 2, 10, QLatin1Char('0'))
        .arg(parts->year, 4, 10, QLatin1Char('0'))
        .arg(parts->hour, 2, 10, QLatin1Char('0'))
        .arg(parts->minute, 2, 10, QLatin1Char('0'));
}

AttachmentNameParts SplitAttachmentName(const QString& name)
{
    const qsizetype slash = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < slash) return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

bool IsValidAttachmentName(const QString& typed, const QString& extension)
{
    for (const QChar c : typed) {
        if (c == u'/' || c == u'\\' || c == u':') return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    }
    const QString whole = typed + extension;
    const auto isDots = [](const QString& text) { return text == QLatin1String(".") || text == QLatin1String(".."); };
    return !whole.isEmpty() && !isDots(typed) && !isDots(whole);
}

std::vector<LONG> AttachmentRemovalOrder(std::vector<LONG> selectedRows)
{
    std::sort(selectedRows.begin(), selectedRows.end(), std::greater<>());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    return selectedRows;
}

AttachmentButtons AttachmentButtonStates(size_t selectedCount)
{
    const bool one = selectedCount == 1;
    return {one, one, one, selectedCount >= 1};
}
