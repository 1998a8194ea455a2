// Fakes around the topic-properties dispatcher: the tree and application (selection, events), the
// two panes (recording what they are told) and a scripted spelling engine.
#pragma once
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/panes/ITaskInfoHost.h"
#include "Brennic/panes/ITaskInfoPane.h"
#include "Brennic/panes/ITopicNotesPane.h"
#include "Brennic/panes/ITopicSpeller.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bn::test
{

// Hands back whatever the test put in `selected`, `rows` and `current`, and counts refreshes,
// expansions and saves. Each fired event is logged with the topic's modify mask and the tree's
// undo count at the moment of firing, so a test can check what the dispatcher had already
// committed before it told the host.
class FakeTaskInfoHost final : public ITaskInfoHost
{
  public:
    // One event as the host saw it, with the topic's modify mask and the tree's undo count then.
    struct Fired {
        std::string kind; // "update" or "begin"
        LONG id;
        UINT mask;
        // The tree's undo count when the event fired; 0 while `tree` is null.
        size_t undoCount;
        bool operator==(const Fired&) const = default;
    };

    std::vector<bn::com::CComPtr<CTask>> GetSelectedTasks() override { return selected; }
    CTask* GetCurrentTask() override { return current; }
    // Gives back the same `rows` on every call and only counts the call; the tree itself is not
    // expanded.
    std::vector<bn::com::CComPtr<CTask>> ExpandAll() override
    {
        ++expanded;
        return rows;
    }
    void RefreshTree() override { ++refreshes; }
    void SaveCurrentTask() override { ++saves; }
    void FireTaskUpdate(LONG id) override { Record("update", id); }
    void FireBeginTaskEdit(LONG id) override { Record("begin", id); }

    // Keeps firing order. For example, fired as update 5, begin 5, update 7 gives ids 5 and 7 for
    // "update".
    std::vector<Fired> OfKind(const std::string& kind) const
    {
        std::vector<Fired> out;
        for (const Fired& f : fired)
            if (f.kind == kind) out.push_back(f);
        return out;
    }

    // Optional. While null, `Record` stores mask 0 and undo count 0 instead of reading a topic.
    CTaskTree* tree = nullptr;
    std::vector<bn::com::CComPtr<CTask>> selected;
    std::vector<bn::com::CComPtr<CTask>> rows;
    // Not owned; returned as is by `GetCurrentTask`, null until a test sets it.
    CTask* current = nullptr;
    std::vector<Fired> fired;
    int refreshes = 0;
    int expanded = 0;
    int saves = 0;

  private:
    // The mask stays 0 when there is no tree or when `GetTask` fails for the id. An event for an
    // unknown id is therefore still logged, with mask 0.
    void Record(const char* kind, LONG id)
    {
        UINT mask = 0;
        bn::com::CComPtr<ITask> task;
        if (tree && SUCCEEDED(tree->GetTask(id, &task))) task->get_ModifyMask(&mask);
        fired.push_back({kind, id, mask, tree ? tree->UndoCount() : 0});
    }
};

// Records every call as a line of text ("SetPriority 3").
class FakeTaskInfoPane final : public ITaskInfoPane
{
  public:
    void SetStartDate(DATE date) override { Log("SetStartDate", date); }
    void SetEndDate(DATE date) override { Log("SetEndDate", date); }
    void SetDurationUnit(LONG unit) override { Log("SetDurationUnit", unit); }
    void SetDuration(double value) override { Log("SetDuration", value); }
    void SetPriority(LONG priority) override { Log("SetPriority", priority); }
    void SetPercentComplete(LONG percent) override { Log("SetPercentComplete", percent); }
    // The view is copied into a string so that `Narrow` can take it.
    void SetResources(std::u16string_view text) override { calls.push_back("SetResources " + Narrow(std::u16string(text))); }
    void SetCategories(std::u16string_view text) override { calls.push_back("SetCategories " + Narrow(std::u16string(text))); }
    void EnableControls() override { calls.push_back("EnableControls"); }
    void DisableControls() override { calls.push_back("DisableControls"); }
    void SetPaneEnabled(bool enabled) override { Log("SetPaneEnabled", enabled); }
    // Start comes before length, for example "SelectInResources 4 3".
    void SelectInResources(LONG start, LONG length) override
    {
        calls.push_back("SelectInResources " + std::to_string(start) + " " + std::to_string(length));
    }
    void SelectInCategories(LONG start, LONG length) override
    {
        calls.push_back("SelectInCategories " + std::to_string(start) + " " + std::to_string(length));
    }

    // Each UTF-16 code unit becomes one char, so the result reads as the same text only for ASCII.
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
    std::vector<std::string> calls;

  private:
    // Formats through a stream, so a bool prints as 1 or 0 and a double in the stream's default
    // notation, for example "SetDuration 1.5".
    template <class T> void Log(const char* name, T value)
    {
        std::ostringstream line;
        line << name << " " << value;
        calls.push_back(line.str());
    }
};

// Holds the notes as plain fields the test can read and write, and logs every setter and command
// as a line of text.
class FakeNotesPane final : public ITopicNotesPane
{
  public:
    void SetRtfText(const QString& text) override
    {
        // Both are set so that freshly loaded notes read as unedited.
        rtf = loaded = text;
        calls.push_back("SetRtfText " + text.toStdString());
    }
    // Notes given one byte a character read as the same text.
    void SetRtfLatin1(const QByteArray& latin1) override { SetRtfText(QString::fromLatin1(latin1)); }
    QString GetRtfText() override { return rtf; }
    // Edited means the text differs from what was last loaded; a test imitates typing by assigning
    // `rtf` directly.
    bool IsTextEdited() override { return rtf != loaded; }
    QString GetPlainText() override { return plain; }
    void SetBackColor(COLORREF colour) override
    {
        back = colour;
        calls.push_back("SetBackColor " + std::to_string(colour));
    }
    COLORREF GetBackColor() override { return back; }
    void SetInkData(const std::u16string& text) override
    {
        ink = text;
        calls.push_back("SetInkData " + FakeTaskInfoPane::Narrow(text));
    }
    // Leaves `*data` untouched and returns false unless the test has marked the ink as edited.
    bool GetEditedTabletData(std::u16string* data) override
    {
        if (!inkEdited) return false;
        *data = ink;
        return true;
    }
    void SetReadOnly(bool readOnly) override { calls.push_back(readOnly ? "SetReadOnly 1" : "SetReadOnly 0"); }
    bool IsInkTabSelected() override { return inkTab; }
    void SelectTextTab() override { calls.push_back("SelectTextTab"); }
    void SelectInkTab() override { calls.push_back("SelectInkTab"); }
    void UncoverContent() override { calls.push_back("UncoverContent"); }
    void CoverContent() override { calls.push_back("CoverContent"); }
    void SetPaneEnabled(bool enabled) override { calls.push_back(enabled ? "SetPaneEnabled 1" : "SetPaneEnabled 0"); }
    // True only when the whole search text equals `findable`; both search options are ignored.
    bool FindText(const QString& text, bool, bool) override { return text == findable; }
    bool SpellCheckNotes() override
    {
        calls.push_back("SpellCheckNotes");
        // The test decides through `endInNotes` what the check returns.
        return endInNotes;
    }
    // Succeeds for any non-empty path without looking at the file.
    bool InsertPicture(const QString& path) override { return !path.isEmpty(); }
    QWidget* GetRtfEditorWindow() override { return nullptr; }
    std::unique_ptr<IInkBitmap> RenderNotesInk(CTask*) override { return nullptr; }

    std::vector<std::string> calls;
    QString rtf, loaded;
    QString plain;
    QString findable;
    COLORREF back = 0xFFFFFF;
    std::u16string ink;
    bool inkEdited = false; // the user changed the ink since it was set
    bool inkTab = false;
    bool endInNotes = false;
};

// Answers from a script: the words it does not accept, and one answer per question in order.
class ScriptedSpeller final : public ITopicSpeller
{
  public:
    void Open(const QString& name) override { opened.push_back(name); }
    // Accepts every word not listed in `wrong`, and logs each word it is asked to check, repeats
    // included.
    bool Check(const QString& word) override
    {
        checked.push_back(word);
        return !wrong.contains(word);
    }
    // Answers are taken first in, first out; once the script is used up, every further question
    // gets the same default answer.
    SpellAnswer Ask(const QString& word) override
    {
        asked.push_back(word);
        if (answers.empty()) return {0x01, {}}; // ignore
        SpellAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Learn(const QString& word) override { learned.push_back(word); }
    // The tree's spelling menu.
    QStringList Suggest(const QString& word) override
    {
        suggestedFor.push_back(word);
        return suggestions;
    }
    void IgnoreAll(const QString& word) override { ignored.push_back(word); }
    // Logged as "word->replacement", for example "teh->the".
    void ChangeAll(const QString& word, const QString& replacement) override
    {
        changed.push_back(word + "->" + replacement);
    }
    // While `loading`, the dictionary is "still being read": the call is kept in `loaded`.
    bool WhenLoaded(std::function<void()> done) override
    {
        if (!loading) return false;
        loaded = std::move(done);
        return true;
    }

    QStringList wrong;
    std::deque<SpellAnswer> answers;
    QStringList opened, checked, asked, learned;
    QStringList suggestions, suggestedFor, ignored, changed;
    bool loading = false;
    // Empty until `WhenLoaded` is called while `loading` is set.
    std::function<void()> loaded;
};

} // namespace bn::test
