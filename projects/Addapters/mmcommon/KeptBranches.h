// What MindManager held for branches the program deleted while in step, kept so that a branch the
// program brings back (its undo of the delete, or a paste after a cut) comes back in MindManager as
// it was: each topic's own XML text (it carries all MindManager holds of the topic: notes as they
// were written, view data, marks, ink), private copies of its attachments and the branch's links.
// A topic is known again by the task it was tied to and by what that task held (KeptTaskValues), a
// branch also by its place. The deletes of one command make one group; the last groups are kept, as
// many as the program's undo list holds steps. Copies go when their branch goes. A branch may be a
// whole map that closed with the task of its central topic: a copy of the map comes with it. A map
// that held changes in no file and goes without having come back is saved where the user finds it
// (UnsavedMapCopy.h), and what became of it waits to be told (TakeSavedMaps).
#pragma once
#include "Addapters/mmcommon/MmAttachmentTransfer.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/TempAttachmentCopies.h"
#include "Addapters/mmcommon/ValueDigest.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Types.h"
#include "typelib/Brennic.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct KeptTopic {
    LONG task = 0;      // the task it was tied to
    int parent = -1;    // its parent's place in the branch; -1 for the branch's top
    size_t values = 0;  // what the task held
    size_t records = 0; // the task's records of MindManager's attachments
    // Its own XML text without its subtopics; empty when it could not be read.
    std::u16string xml;
    std::u16string guid;      // its GUID then; empty when its text could not be read
    bool guidCopyOwn = false; // its "GuidCopy" named its own GUID
    // A copy of each attachment, in order.
    std::vector<AttachmentCopy> attachments;

    // Once the branch is known to come back: the task that brings this topic back, and whether it did.
    LONG arrival = 0;
    bool back = false;
};

// A map that closed with the task of its central topic: a copy of it as MindManager held it then, to
// open it again whole when the task comes back.
struct KeptMapFile {
    std::filesystem::path copy; // named as the map was
    std::filesystem::path file; // its own file; empty when it had none
    bool changed = false;       // it held changes that its own file does not
};

// A map with changes in no file that nothing can bring back any more, and where they were saved.
struct SavedKeptMap {
    std::filesystem::path name;  // the map's file name, as it went by
    std::filesystem::path saved; // empty: it could be saved nowhere
};

struct KeptBranch {
    bn::com::CComPtr<IUnknown> map;
    LONG parent = 0;                        // the parent task; 0: the top level
    LONG index = 0;                         // the place among its siblings
    std::vector<KeptTopic> topics;          // the top first, each topic before its subtopics, in order
    std::vector<mmobj::Relationship> links; // by task ids
    unsigned group = 0;
    unsigned long serial = 0; // names the branch while it is kept
    bool coming = false;      // a task brought its top back
    size_t back = 0;          // topics brought back
    // The branch is a whole map (its top its central topic), and the map was opened again.
    std::optional<KeptMapFile> whole;
    bool reopened = false;
    // Once it is coming: the place of the topic each awaited task brings back.
    std::unordered_map<LONG, size_t> awaited;
};

class KeptBranches
{
  public:
    // As many groups as the program's undo list holds steps.
    static constexpr size_t kGroups = 21;

    KeptBranches() = default;
    ~KeptBranches() { Clear(); }
    KeptBranches(const KeptBranches&) = delete;
    KeptBranches& operator=(const KeptBranches&) = delete;

    bool Empty() const { return m_branches.empty(); }
    // The next branch kept starts a group of its own.
    void CloseGroup() { m_groupOpen = false; }
    // Keeps `branch` in the open group (a new one when none is open), letting go of the oldest group
    // beyond the bound; the branch's serial.
    unsigned long Add(KeptBranch branch);
    // Newest last. A branch is found again by its serial: calls into MindManager may let go of others.
    std::deque<KeptBranch>& Branches() { return m_branches; }
    KeptBranch* Find(unsigned long serial);
    // Lets go of a branch that came back, and of its copies.
    void Drop(unsigned long serial);
    // Lets go of the branches of `map` (a map that closed).
    void DropMap(IUnknown* map);
    // The branches of `from` are of `to` (the same map, opened again).
    void MoveMap(IUnknown* from, IUnknown* to);
    void Clear();
    // The maps with changes in no file let go of since the last call, each saved or not.
    std::vector<SavedKeptMap> TakeSavedMaps() { return std::exchange(m_savedMaps, {}); }
    // Where copies of attachments are made; each belongs to the branch that names it.
    TempAttachmentCopies& Copies() { return m_copies; }
    // The topics the adapter made from a task, as long as MindManager did not change them, hold
    // nothing the program does not: a branch of such topics alone, without attachments, is not kept
    // (the program's values make it again).
    void MadeHere(LONG task) { m_madeHere.insert(task); }
    void Changed(LONG task) { m_madeHere.erase(task); }
    bool IsMadeHere(LONG task) const { return m_madeHere.contains(task); }
    // Whether a kept branch stood under `task`.
    bool IsKeptParent(LONG task) const;
    // Topics came back for other tasks than the ones they were tied to (an undo brings copies with
    // new ids; old id, new id): whatever names an old id names its new one. All at once: a new id
    // may be one that another topic of the same branch had.
    void Renumber(const std::unordered_map<LONG, LONG>& renumbered);

  private:
    // `cameBack`: the branch is in MindManager again; otherwise a map it is that held changes in no
    // file is saved first.
    void DropAt(size_t i, bool cameBack = false);
    void LetGo(KeptBranch& branch, bool cameBack);

    std::deque<KeptBranch> m_branches;
    std::unordered_set<LONG> m_madeHere;
    TempAttachmentCopies m_copies;
    std::vector<SavedKeptMap> m_savedMaps;
    unsigned m_group = 0;
    unsigned long m_serial = 0;
    bool m_groupOpen = false;
};

// The task's records of MindManager's attachments (name, size, date), as one number.
size_t KeptAttachmentRecords(ITask* task);

// What a task holds that the copy of it the program makes holds too (an undo of its delete, a paste
// of it after a cut; the font only where the task has one of its own: a pasted topic in its level's
// look takes the look of its new level), as one number.
template <class Record> size_t KeptTaskValues(const Record& r)
{
    ValueDigest d;
    const auto text = [&](const auto& t) { d.Text(t); };
    const auto bytes = [&](const auto& value) { d.Bytes(value); };
    text(r.name), text(r.resources), text(r.categories), text(r.notes), text(r.vectorData);
    bytes(r.isTablet), text(r.tabletData), text(r.noteInk);
    bytes(r.priority), bytes(r.start), bytes(r.end), bytes(r.duration), bytes(r.durationUnit);
    bytes(r.percentComplete), bytes(r.penWidth);
    bytes(r.hasHyperlink), text(r.hyperlink), text(r.hyperlinkName), text(r.hyperlinkArgs);
    text(r.fontName);
    if (!r.fontName.empty()) {
        bytes(r.fontHeight), bytes(r.backColor), bytes(r.foreColor), bytes(r.alpha);
        bytes(r.bold), bytes(r.italic), bytes(r.underline), bytes(r.strikeOut);
    }
    for (const auto& a : r.attributes)
        text(a.name), text(a.value);
    bytes(r.lock.locked), bytes(r.lock.notesLocked), text(r.lock.password);
    return d.Value();
}
