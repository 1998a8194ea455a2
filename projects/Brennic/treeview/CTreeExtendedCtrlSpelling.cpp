// CTreeExtendedCtrl: the spelling of captions. When a row is first painted or clicked after a rebuild
// of the rows, the words of its text caption go to the spelling engine, and the rejected ones get a
// mark where the caption's one wrapping shows them; the painting underlines the marks, a right click
// on one opens the spelling menu, and its commands replace the word, learn it or ignore it.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/ProgramGlobals.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/panes/EngineTopicSpeller.h"
#include "Brennic/treeview/CaptionWrap.h"
#include "Brennic/treeview/RedrawPause.h"
#include "Brennic/treeview/TreeTaskText.h"
#include "platform/spell/SpellEngine.h"

#include <QString>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// The word separators, and the carriage return of a line break typed as CR LF: the caption is
// marked as it stands, so a word never takes the CR of its line's end.
bool IsSeparator(char16_t c)
{
    return c == u'\r' || g_strWordSeparators.find(c) != std::u16string_view::npos;
}

// Calls `word(start, length)` for every word of `text`, in order.
template <class Word> void ForEachWord(std::u16string_view text, Word word)
{
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && !IsSeparator(text[pos]))
            ++pos;
        if (pos > start) word(start, pos - start);
    }
}

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The text with its first letter upper-cased when `capitalize` is set.
std::u16string Capitalized(const std::u16string& text, bool capitalize)
{
    if (!capitalize || text.empty()) return text;
    const QString q = ToQString(text);
    return (q.left(1).toUpper() + q.mid(1)).toStdU16String();
}


} // namespace

ITopicSpeller& CTreeExtendedCtrl::Speller()
{
    // The program's one engine: its dictionary and the session's ignored words are shared with the
    // panes and the notes editor.
    static EngineTopicSpeller engine(nullptr);
    return m_pSpeller ? *m_pSpeller : engine;
}

void CTreeExtendedCtrl::OpenDictionary()
{
    if (!m_params.EnableSpellChecking) return;
    Speller().Open(ToQString(m_params.Dictionary));
    m_marksDictionary = m_params.Dictionary;
}

const std::vector<SpellMark>& CTreeExtendedCtrl::SpellMarks(CTask* task)
{
    static const std::vector<SpellMark> none;
    if (!task || !m_params.EnableSpellChecking || IsInkCaption(task)) return none;
    // The settings may name another dictionary since the rebuild (the dictionary dialog).
    if (m_params.Dictionary != m_marksDictionary) {
        OpenDictionary();
        m_captionMarks.Clear();
    }
    // The caption as it stands now: one changed since the rebuild is checked again.
    const tagRECT& row = task->GetLayout().rowRect;
    const ShownCaption shown(task->InternalGetName().view());
    const CaptionSpellMarks::Caption caption{shown.view(), task->InternalGetFont(), row.right - row.left};
    if (caption.text.empty()) return none;
    if (const std::vector<SpellMark>* kept = m_captionMarks.Find(task, caption)) return *kept;
    return m_captionMarks.Store(task, caption, CheckCaptionSpelling(caption));
}

const std::vector<SpellMark>& CTreeExtendedCtrl::PaintedSpellMarks(CTask* task)
{
    static const std::vector<SpellMark> none;
    if (!m_params.EnableSpellChecking) return none;
    // The first paint of the window need not wait for the dictionary read at the start.
    if (m_dictionaryAwaited) return none;
    auto awaited = std::make_shared<bool>(true);
    if (Speller().WhenLoaded([this, alive = std::weak_ptr<bool>(awaited)] {
            if (!alive.lock()) return; // the tree is gone, or no longer waits
            m_dictionaryAwaited.reset();
            Invalidate();
        })) {
        m_dictionaryAwaited = std::move(awaited);
        return none;
    }
    return SpellMarks(task);
}

std::vector<SpellMark> CTreeExtendedCtrl::CheckCaptionSpelling(const CaptionSpellMarks::Caption& shown)
{
    const std::u16string_view caption = shown.text;
    const TaskFont* font = shown.font;
    const CaptionLayout wrapped = WrapCaption(*m_metrics, font, caption, shown.width);
    ITopicSpeller& speller = Speller();
    std::vector<SpellMark> marks;
    ForEachWord(caption, [&](size_t start, size_t length) {
        const std::u16string_view word = caption.substr(start, length);
        if (speller.Check(ToQString(word))) return;
        // A word the wrapping does not show (after a cut line) gets no mark.
        CaptionSpan span;
        if (!LocateInCaption(*m_metrics, font, caption, wrapped, start, length, &span)) return;
        SpellMark mark;
        mark.start = LONG(start);
        mark.length = LONG(length);
        mark.bottom = LONG(span.line + 1) * wrapped.lineHeight - 2;
        mark.top = mark.bottom - wrapped.lineHeight;
        mark.left = span.left;
        mark.right = span.right;
        mark.word = word;
        marks.push_back(std::move(mark));
    });
    return marks;
}

bool CTreeExtendedCtrl::HitTestMisspelling(LONG x, LONG y)
{
    CTask* task = m_pCurrentTask;
    if (!task || !m_params.EnableSpellChecking || size_t(m_treeColumn) >= m_columns.size()) return false;
    const CTask::Layout& layout = task->GetLayout();
    const LONG cx = x + m_scrollX - m_columns[size_t(m_treeColumn)].left - Indent - layout.rowRect.left;
    const LONG cy = y + m_scrollY - layout.rowRect.top;
    for (const SpellMark& mark : SpellMarks(task)) {
        if (cx < mark.left || cx >= mark.right || cy < mark.top || cy >= mark.bottom) continue;
        m_misspelledStart = mark.start;
        m_misspelledLength = mark.length;
        m_misspelledWord = mark.word;
        m_misspelledOriginal = mark.word;
        return true;
    }
    return false;
}

TreePopupMenu CTreeExtendedCtrl::BuildSpellingPopup()
{
    TreePopupMenu menu;
    menu.resource = TreePopupMenu::SpellingMenu;
    const QString word = ToQString(m_misspelledWord);
    m_bCapitalizeSuggestion = !word.isEmpty() && word.at(0).isUpper();
    m_misspelledWord = word.toLower().toStdU16String();
    m_suggestions.clear();
    for (const QString& suggestion : Speller().Suggest(word.toLower())) {
        if (m_suggestions.size() >= size_t(bn::spell::SpellEngine::MaxSuggestions)) break;
        m_suggestions.push_back(suggestion.toStdU16String());
    }
    if (m_suggestions.empty()) {
        menu.top.push_back({cmd::NoSuggestions, Tr(u"sNoWords")});
        return menu;
    }
    // Each entry shows the word that will take the misspelled one's place.
    for (size_t i = 0; i < m_suggestions.size(); ++i) {
        const std::u16string shown = Capitalized(m_suggestions[i], m_bCapitalizeSuggestion);
        menu.top.push_back({cmd::FirstSuggestion + UINT(i), shown});
        menu.submenu.push_back({cmd::FirstReplaceAll + UINT(i), shown});
    }
    menu.submenuText = Tr(u"miReplaceAll");
    return menu;
}

void CTreeExtendedCtrl::OnSpellSuggestion(size_t i)
{
    CTask* task = m_pCurrentTask;
    if (i >= m_suggestions.size() || !task || IsTaskLocked(task)) return;
    CComPtr<CTask> keep(task);
    std::u16string caption(TaskName(task).view());
    const size_t start = size_t(m_misspelledStart), end = start + m_misspelledOriginal.size();
    // The caption may have changed since the click (an add-in, the panes): only the word itself, a
    // whole word at its place, is replaced.
    if (m_misspelledOriginal.empty() || end > caption.size() ||
        caption.compare(start, m_misspelledOriginal.size(), m_misspelledOriginal) != 0 ||
        (start > 0 && !IsSeparator(caption[start - 1])) || (end < caption.size() && !IsSeparator(caption[end])))
        return;
    caption.replace(start, m_misspelledOriginal.size(), Capitalized(m_suggestions[i], m_bCapitalizeSuggestion));
    task->SaveChanges(ChangeTopic);
    task->put_Name(CComBSTR(caption));
    task->RefreshTask();
    m_misspelledOriginal.clear(); // the word is gone from there
    RefreshTree();
}

void CTreeExtendedCtrl::OnSpellReplaceAll(size_t i)
{
    if (i >= m_suggestions.size()) return;
    const std::u16string suggestion = m_suggestions[i];
    Speller().ChangeAll(ToQString(m_misspelledWord), ToQString(suggestion));
    ReplaceMisspelledInRows(suggestion); // rebuilds the rows
}

void CTreeExtendedCtrl::ReplaceMisspelledInRows(const std::u16string& replacement)
{
    {
        // One undo step for the whole replacement, and one rebuild after it.
        UndoGroup step(m_pTaskTree);
        RedrawPause pause(*this);
        const std::vector<CComPtr<CTask>> rows = m_rows;
        for (const CComPtr<CTask>& task : rows)
            ReplaceMisspelledInTask(task, replacement);
    }
    RefreshTree();
}

bool CTreeExtendedCtrl::ReplaceMisspelledInTask(CTask* task, const std::u16string& replacement)
{
    if (!task || m_misspelledOriginal.empty() || IsTaskLocked(task)) return false;
    const std::u16string shown = Capitalized(replacement, m_bCapitalizeSuggestion);
    const CComBSTR name = TaskName(task);
    const std::u16string_view caption = name.view();
    std::u16string result;
    size_t copied = 0;
    bool replaced = false;
    ForEachWord(caption, [&](size_t start, size_t length) {
        if (caption.substr(start, length) != m_misspelledOriginal) return;
        result.append(caption.substr(copied, start - copied));
        result.append(shown);
        copied = start + length;
        replaced = true;
    });
    if (!replaced) return false;
    result.append(caption.substr(copied));
    CComPtr<CTask> keep(task);
    task->SaveChanges(ChangeTopic);
    task->put_Name(CComBSTR(result));
    task->RefreshTask();
    return true;
}

void CTreeExtendedCtrl::OnAddToDictionary()
{
    if (m_misspelledOriginal.empty() && m_misspelledWord.empty()) return;
    // The word as it stands: a name learned with its capital letter is accepted with it.
    Speller().Learn(ToQString(m_misspelledOriginal.empty() ? m_misspelledWord : m_misspelledOriginal));
    RefreshTree();
}

void CTreeExtendedCtrl::OnIgnoreAllWords()
{
    if (m_misspelledWord.empty()) return;
    Speller().IgnoreAll(ToQString(m_misspelledWord));
    RefreshTree();
}

bool CTreeExtendedCtrl::OnSpellingCommand(unsigned id)
{
    if (id >= cmd::FirstSuggestion && id <= cmd::LastSuggestion) {
        OnSpellSuggestion(id - cmd::FirstSuggestion);
        return true;
    }
    if (id >= cmd::FirstReplaceAll && id <= cmd::LastReplaceAll) {
        OnSpellReplaceAll(id - cmd::FirstReplaceAll);
        return true;
    }
    switch (id) {
    case cmd::AddToDictionary:
        OnAddToDictionary();
        return true;
    case cmd::IgnoreAll:
        OnIgnoreAllWords();
        return true;
    default:
        return false;
    }
}

bool CTreeExtendedCtrl::OnUpdateSpellingCommand(unsigned id, bn::ui::CommandState& state)
{
    if (id >= cmd::FirstSuggestion && id <= cmd::LastSuggestion) {
        // A locked topic's caption stays as it is.
        state.enabled = id - cmd::FirstSuggestion < m_suggestions.size() && m_pCurrentTask &&
                        !IsTaskLocked(m_pCurrentTask) && !m_misspelledOriginal.empty();
        return true;
    }
    if (id >= cmd::FirstReplaceAll && id <= cmd::LastReplaceAll) {
        state.enabled = id - cmd::FirstReplaceAll < m_suggestions.size() && !m_misspelledOriginal.empty();
        return true;
    }
    if (id == cmd::AddToDictionary || id == cmd::IgnoreAll) {
        state.enabled = !m_misspelledWord.empty();
        return true;
    }
    return false;
}
