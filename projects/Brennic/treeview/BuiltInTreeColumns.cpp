#include "Brennic/treeview/BuiltInTreeColumns.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeFonts.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <string_view>

namespace
{

constexpr BuiltInTreeColumn kColumns[] = {
    {u"sPrior", 40, false, 0xFFF8F0},  {u"sDone", 40, false, 0xFFF8F0}, {u"sEnumerated", 40, false, 0xFFF8F0},
    {u"sTopics", 500, true, 0xFFE6E6}, {u"sNote", 40, false, 0xFFF8F0}, {u"sLink", 40, false, 0xFFF8F0},
    {u"sAttach", 40, false, 0xFFF8F0},
};

} // namespace

std::span<const BuiltInTreeColumn> BuiltInTreeColumns()
{
    return kColumns;
}

LONG BuiltInColumnWidth(const BuiltInTreeColumn& column, std::u16string_view caption)
{
    // The caption starts 5 pixels into its cell; leave as much room after it, so no caption is cut short
    // in a language or with a header font wider than the column was laid out for.
    const int text = QFontMetrics(HeaderFont()).horizontalAdvance(
        QString::fromUtf16(caption.data(), qsizetype(caption.size())));
    return std::max<LONG>(column.width, LONG(text + 10));
}

void AddBuiltInTreeColumns(CTreeExtendedCtrl& tree, const LanguageTranslator* translator)
{
    for (const BuiltInTreeColumn& column : kColumns) {
        const std::u16string caption =
            translator ? translator->TranslateString(column.key) : std::u16string(column.key);
        tree.AddTreeColumn(caption, column.width, column.isTree, column.colour, nullptr, nullptr);
    }
    tree.ShowNumbering(tree.Params().EnumTasks != 0);
}
