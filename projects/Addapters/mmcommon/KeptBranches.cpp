/*
 * Keeps the kept branches in a deque, newest last, each stamped with a group number and a rising
 * serial that names it. Add opens a new group when none is open or nothing is kept, then lets go
 * of whole groups that lie kGroups or more behind the newest. Every removal passes through LetGo.
 * Unless the branch came back, LetGo saves a changed whole-map copy to a file, then removes the
 * branch's attachment copies and its map copy. Renumber rewrites task ids in parents and links,
 * and KeptAttachmentRecords folds a task's attachment records into one hash.
 */
#include "Addapters/mmcommon/KeptBranches.h"

#include "Addapters/mmcommon/UnsavedMapCopy.h"
#include "platform/com/ComBstr.h"

#include <algorithm>
#include <utility>

unsigned long KeptBranches::Add(KeptBranch branch)
{
    if (!m_groupOpen || m_branches.empty()) {
        ++m_group;
        m_groupOpen = true;
    }
    branch.group = m_group;
    branch.serial = ++m_serial;
    m_branches.push_back(std::move(branch));
    // The oldest groups beyond the bound go whole.
    while (!m_branches.empty() && m_group - m_branches.front().group >= kGroups)
        DropAt(0);
    return m_serial;
}

KeptBranch* KeptBranches::Find(unsigned long serial)
{
    for (KeptBranch& branch : m_branches)
        if (branch.serial == serial) return &branch;
    return nullptr;
}

void KeptBranches::Drop(unsigned long serial)
{
    for (size_t i = 0; i < m_branches.size(); ++i)
        if (m_branches[i].serial == serial) return DropAt(i, true);
}

void KeptBranches::DropAt(size_t i, bool cameBack)
{
    // Taken out first: releasing the map may call back in.
    KeptBranch branch = std::move(m_branches[i]);
    m_branches.erase(m_branches.begin() + std::ptrdiff_t(i));
    LetGo(branch, cameBack);
}

void KeptBranches::LetGo(KeptBranch& branch, bool cameBack)
{
    // Undo could bring the map back with its changes; from here on nothing can: they go to a file.
    if (!cameBack && branch.whole && branch.whole->changed && !branch.whole->copy.empty() && !branch.reopened)
        m_savedMaps.push_back({branch.whole->copy.filename(), SaveUnsavedMapCopy(branch.whole->copy, branch.whole->file)});
    for (const KeptTopic& topic : branch.topics)
        for (const AttachmentCopy& copy : topic.attachments)
            if (!copy.file.empty()) m_copies.Remove(copy.file);
    // The copy MindManager opened a map from again is that map's file now: it stays as long as the adapter.
    if (branch.whole && !branch.whole->copy.empty() && !branch.reopened) m_copies.Remove(branch.whole->copy);
}

void KeptBranches::DropMap(IUnknown* map)
{
    // Walks backwards and checks the size again on each step: releasing one map may call back in
    // and drop other branches, shrinking the deque under the loop.
    for (size_t i = m_branches.size(); i-- > 0;) {
        if (i < m_branches.size() && m_branches[i].map.IsEqualObject(map)) DropAt(i);
    }
}

void KeptBranches::MoveMap(IUnknown* from, IUnknown* to)
{
    if (!from) return;
    for (KeptBranch& branch : m_branches)
        if (branch.map.IsEqualObject(from)) branch.map = to;
}

void KeptBranches::Clear()
{
    // Swapped out before any branch is let go, so a call back in during a release finds no
    // branches left to walk.
    std::deque<KeptBranch> branches;
    branches.swap(m_branches);
    for (KeptBranch& branch : branches)
        LetGo(branch, false);
    m_madeHere.clear();
    m_copies.RemoveAll();
    m_groupOpen = false;
}

bool KeptBranches::IsKeptParent(LONG task) const
{
    return std::any_of(m_branches.begin(), m_branches.end(),
                       [task](const KeptBranch& branch) { return branch.parent == task; });
}

void KeptBranches::Renumber(const std::unordered_map<LONG, LONG>& renumbered)
{
    if (renumbered.empty()) return;
    // Ids not in the map stay as they are. Each id is looked up once, so with 5→7 and 7→9, a 5
    // becomes 7, not 9.
    const auto follow = [&renumbered](LONG& id) {
        if (const auto found = renumbered.find(id); found != renumbered.end()) id = found->second;
    };
    for (KeptBranch& branch : m_branches) {
        follow(branch.parent);
        for (mmobj::Relationship& link : branch.links) {
            follow(link.from);
            follow(link.to);
        }
    }
}

size_t KeptAttachmentRecords(ITask* task)
{
    bn::com::CComPtr<IMMAttachments> records;
    LONG count = 0;
    // Gives 0 without a task or when MindManager's calls fail.
    if (!task || FAILED(task->get_MMAttachments(&records)) || !records || FAILED(records->Count(&count))) return 0;
    std::u16string key;
    for (LONG i = 0; i < count; ++i) {
        bn::com::CComBSTR name;
        LONG size = 0;
        DATE time = 0;
        records->GetProperties(i, &name, &size, &time);
        key += name.view();
        // The raw bytes of the size and the date are appended as UTF-16 units. The NUL after each
        // record keeps names of different lengths from running into the next record.
        char16_t units[(sizeof size + sizeof time) / 2] = {};
        std::memcpy(units, &size, sizeof size);
        std::memcpy(units + sizeof size / 2, &time, sizeof time);
        key.append(units, std::size(units));
        key += u'\0';
    }
    return std::hash<std::u16string>{}(key);
}
