#include "platform/ui/MenuMnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace bn::ui {

namespace {

constexpr char kWatched[] = "bnMnemonicsWatched";

// The position of the character after the marker in the label (the text before a tab), -1 for none.
qsizetype markedAt(const QString& label)
{
    for (qsizetype i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != u'&') continue;
        if (label[i + 1] != u'&') return i + 1;
        ++i; // "&&" is a literal ampersand
    }
    return -1;
}

QString labelOf(const QString& text)
{
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

void assignIn(const QList<QAction*>& actions)
{
    QSet<QChar> used;
    for (const QAction* action : actions) {
        const QString label = labelOf(action->text());
        if (const qsizetype at = markedAt(label); at >= 0) used.insert(label[at].toLower());
    }
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QString text = action->text();
        const QString label = labelOf(text);
        if (label.isEmpty() || markedAt(label) >= 0) continue;
        qsizetype chosen = -1;
        // Word starts first, then any letter or digit.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
            for (qsizetype i = 0; i < label.size() && chosen < 0; ++i) {
                const QChar c = label[i];
                if (!c.isLetterOrNumber() || used.contains(c.toLower())) continue;
                const bool wordStart = i == 0 || !label[i - 1].isLetterOrNumber();
                if (pass == 1 || wordStart) chosen = i;
            }
        }
        if (chosen < 0) continue;
        used.insert(label[chosen].toLower());
        action->setText(QString(text).insert(chosen, u'&'));
    }
}

void watch(QMenu* menu)
{
    if (menu->property(kWatched).toBool()) return;
    menu->setProperty(kWatched, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { assignMnemonics(menu); });
}

} // namespace

QString withoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

void assignMnemonics(QMenuBar* bar)
{
    if (!bar) return;
    assignIn(bar->actions());
    for (QAction* action : bar->actions())
        if (QMenu* popup = action->menu()) assignMnemonics(popup);
}

void assignMnemonics(QMenu* menu)
{
    if (!menu) return;
    watch(menu);
    assignIn(menu->actions());
    for (QAction* action : menu->actions())
        if (QMenu* popup = action->menu()) assignMnemonics(popup);
}

} // namespace bn::ui
