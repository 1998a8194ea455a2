#include "standins/mindmanager/NoteListLevels.h"

#include "platform/richtext/ListDefinition.h"
#include "platform/richtext/ListMarker.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bn::standins::mm
{

namespace
{

using richtext::Bullet;
using richtext::ListDefinition;
using richtext::ListLevel;
using richtext::ListLevels;

// The lists that are levels of one list, and the numbers its items have shown so far.
struct Tree {
    ListDefinition definition;
    std::array<bool, ListLevels> used{};
    richtext::LevelCounters counters;
    std::vector<QTextList*> lists;
    bool started = false; // a level starts at a number other than 1
};

// A bullet list is a level of its list when it shows the bullet of its depth, or the disc Qt gives
// every <ul> (which takes the bullet of its depth, as MindManager shows it); a bullet of its own
// (<ul type="square"> at the top) keeps its list as Qt read it.
bool fitsLevel(int style, int form, int level)
{
    return form != Bullet || style == QTextListFormat::ListDisc || style == richtext::listStyleOf(Bullet, level);
}

void apply(Tree& tree)
{
    richtext::fillUnusedLevels(tree.definition, tree.used);
    const int identity = richtext::newListIdentity();
    for (QTextList* list : tree.lists) {
        QTextListFormat format = list->format();
        const int level = richtext::listLevel(format);
        const int form = tree.definition.levels[size_t(level)].form;
        if (form == Bullet) format.setStyle(QTextListFormat::Style(richtext::listStyleOf(form, level)));
        richtext::setListDefinition(format, tree.definition, identity);
        list->setFormat(format);
        for (int i = 0; i < list->count(); ++i) {
            QTextBlockFormat shown = list->item(i).blockFormat();
            richtext::setOwnMarker(shown);
            QTextCursor(list->item(i)).setBlockFormat(shown);
        }
    }
}

} // namespace

void joinListLevels(QTextDocument& document)
{
    std::vector<Tree> trees;
    std::unordered_map<const QTextList*, size_t> treeOf; // a list of no tree stays as Qt read it
    std::unordered_set<const QTextList*> seen;
    QString previousMarker; // the marker of the item before `block`
    std::array<const QTextList*, richtext::ListLevels> lastAt{}; // the list of the last item at each level
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int state = block.userState();
        if (state >= kListStartState) block.setUserState(-1);
        QTextList* list = block.textList();
        if (!list) {
            previousMarker.clear();
            continue;
        }
        const QTextListFormat format = list->format();
        const int level = richtext::listLevel(format);
        if (seen.insert(list).second) {
            // The list's first item: a piece of a long list joins the tree of the piece before it;
            // another list joins the tree of the item it follows, when that is an item of a level
            // above it in the same cell and the level has no other form.
            const bool goesOn = state == kListGoesOnState;
            const auto before = goesOn && lastAt[size_t(level)] ? treeOf.find(lastAt[size_t(level)]) : treeOf.end();
            const int form = richtext::numberFormOf(format.style());
            if (before != treeOf.end()) {
                trees[before->second].lists.push_back(list);
                treeOf.emplace(list, before->second);
            } else if (fitsLevel(format.style(), form, level)) {
                ListLevel own;
                own.form = form;
                const QTextList* above = richtext::listAbove(block);
                const auto parent = above ? treeOf.find(above) : treeOf.end();
                const bool under = parent != treeOf.end();
                if (form != Bullet) {
                    own.start = state >= kListStartState && !goesOn ? state - kListStartState : 1;
                    const QString prefix = format.numberPrefix();
                    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                                            : QStringLiteral(".");
                    own.text = prefix + QChar(char16_t(level)) + suffix;
                    const ListLevel& item =
                        under ? trees[parent->second].definition.levels[size_t(richtext::listLevel(above->format()))] : own;
                    if (under && item.form != Bullet && !prefix.isEmpty() && prefix == previousMarker)
                        own.text = item.text + QChar(char16_t(level)) + suffix;
                }
                size_t index = under ? parent->second : trees.size();
                if (under && trees[index].used[size_t(level)] && trees[index].definition.levels[size_t(level)] != own)
                    index = trees.size();
                if (index == trees.size()) trees.emplace_back();
                Tree& tree = trees[index];
                tree.used[size_t(level)] = true;
                tree.definition.levels[size_t(level)] = own;
                tree.lists.push_back(list);
                tree.started = tree.started || own.start != 1;
                treeOf.emplace(list, index);
            }
        }
        lastAt[size_t(level)] = list;
        const auto found = treeOf.find(list);
        if (found == treeOf.end()) {
            previousMarker.clear();
            continue;
        }
        Tree& tree = trees[found->second];
        tree.counters.count(tree.definition, level);
        previousMarker = tree.counters.marker(tree.definition, level);
    }
    // A list alone, numbered from 1, numbers as Qt numbers it.
    for (Tree& tree : trees)
        if (tree.lists.size() > 1 || tree.started) apply(tree);
}

} // namespace bn::standins::mm
