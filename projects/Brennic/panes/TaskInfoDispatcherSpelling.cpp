// TaskInfoDispatcher: the spelling pass over topic names.
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ProgramGlobals.h"
#include "Brennic/panes/EngineTopicSpeller.h"
#include "Brennic/panes/ITaskInfoHost.h"
#include "Brennic/panes/ITopicNotesPane.h"
#include "Brennic/panes/TaskInfoDispatcher.h"
#include "platform/com/ComBstr.h"
#include "platform/spell/SpellAction.h"

#include <QApplication>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// Words in SpellCheckTask are maximal runs of characters that do not appear in
// g_strWordSeparators.
bool IsSeparator(char16_t c)
{
    return g_strWordSeparators.find(c) != std::u16string_view::npos;
}

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::u16string ToU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

} // namespace

// Refuses empty names, slashes, backslashes, nulls, any ".." anywhere (so "en..us" too) and a lone
// "."; a name like "en_US" passes.
bool TaskInfoDispatcher::IsValidDictionaryName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u'\0') &&
           !name.contains(QStringLiteral("..")) && name != QStringLiteral(".");
}

// An injected speller always wins. Otherwise the engine speller is made once, given the window
// active at that first call, and reused afterwards.
ITopicSpeller& TaskInfoDispatcher::Speller()
{
    if (m_pSpeller) return *m_pSpeller;
    if (!m_engineSpeller) m_engineSpeller = std::make_unique<EngineTopicSpeller>(QApplication::activeWindow());
    return *m_engineSpeller;
}

void TaskInfoDispatcher::WriteName(CTask* task, const std::u16string& name, bool& undoRecorded)
{
    // An unchanged name records no undo step and fires no update, which is why the final call
    // after a pass with no replacement does nothing.
    if (task->InternalGetName().view() == std::u16string_view(name)) return;
    if (!undoRecorded) {
        task->SaveChanges(ChangeTopic);
        undoRecorded = true;
    }
    // The undo flag is shared with the caller, so a pass records at most one ChangeTopic step,
    // before its first real change.
    if (FAILED(task->InternalSetName(CComBSTR(name)))) return;
    task->AddModifyMask(BNUpdateCaption);
    if (m_pHost) {
        m_pHost->FireTaskUpdate(task->InternalGetID());
        m_pHost->RefreshTree(); // the caption's marks and row height follow the new text
    }
}

bool TaskInfoDispatcher::SpellCheckTask(CTask* task)
{
    if (!task) return false;
    // The reference keeps the topic alive while dialogs run and names are written.
    CComPtr<CTask> keep(task);
    std::u16string text(task->InternalGetName().view());
    // Carriage returns are removed before checking, and the name is written back without them.
    std::erase(text, u'\r');
    ITopicSpeller& speller = Speller();
    bool undoRecorded = false;
    size_t pos = 0;
    // Each round skips separators and then takes one word. For example, "Teh  plan" yields "Teh"
    // at 0..3 and then "plan" at 5..9.
    while (pos < text.size()) {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
        if (pos >= text.size()) break;
        const size_t start = pos;
        while (pos < text.size() && !IsSeparator(text[pos]))
            ++pos;
        const QString word = ToQString(std::u16string_view(text).substr(start, pos - start));
        if (speller.Check(word)) continue;
        const SpellAnswer answer = speller.Ask(word);
        // The replacements made so far are written before returning true, and the true ends the
        // whole pass in SpellCheckAll.
        if (bn::spell::stopsCheck(int32_t(answer.flags))) {
            WriteName(task, text, undoRecorded);
            return true;
        }
        if (bn::spell::replacesWord(int32_t(answer.flags))) {
            const std::u16string replacement = ToU16(answer.replacement);
            text.replace(start, pos - start, replacement);
            // Replacing "Teh" (start 0, length 3) with "The big" sets pos to 7, so the inserted
            // text is not checked again.
            pos = start + replacement.size(); // the check goes on after the replacement
            // Each replacement is written at once, so the tree shows it while the check goes on.
            WriteName(task, text, undoRecorded);
        } else if (bn::spell::learnsWord(int32_t(answer.flags))) {
            // An answer that neither stops, replaces nor learns just leaves the word and goes on
            // to the next.
            speller.Learn(word);
        }
    }
    WriteName(task, text, undoRecorded);
    return false;
}

void TaskInfoDispatcher::SpellCheckAll(bool all)
{
    // Without a host there is no topic list and no current topic to return to.
    if (!m_pHost) return;
    ITopicSpeller& speller = Speller();
    const QString dictionary = g_pParams ? ToQString(g_pParams->Dictionary) : QString();
    // An invalid or missing dictionary name leaves the speller with whatever dictionary it already
    // has.
    if (IsValidDictionaryName(dictionary)) speller.Open(dictionary);
    const std::vector<CComPtr<CTask>> tasks = all ? m_pHost->ExpandAll() : m_pHost->GetSelectedTasks();
    // The notes pane is made before the loop so that m_pNotes is set for SpellCheckNotes.
    NeededNotes(); // each topic's notes are checked in the notes pane
    for (const CComPtr<CTask>& task : tasks) {
        if (!task) continue;
        // Each topic is shown first, so its notes are the ones in the notes pane when they are
        // checked.
        SetTask(task, 0);
        if (SpellCheckTask(task)) break;
        if (m_pNotes && m_pNotes->SpellCheckNotes()) break;
    }
    // Whether the pass ended early or not, the tree's current topic is shown again afterwards.
    if (CTask* current = m_pHost->GetCurrentTask()) SetTask(current, 0);
    m_pHost->RefreshTree();
}
