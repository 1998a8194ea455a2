#include "Addapters/qdx/CQDXReader.h"

#include "common/GetNodeAttribute.h"
#include "common/MaxTaskDepth.h"
#include "common/TextToDouble.h"
#include "common/TextToULong.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/xml/EncodingCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

constexpr LONG kAppend = -1;
constexpr BYTE kOpaque = 255;

// The leading number of the attribute's text; 0 when there is none.
LONG numberOf(const pugi::xml_node& branch, std::u16string_view name)
{
    LONG value = 0;
    TextToULong(GetNodeAttribute(branch, name), &value);
    return value;
}

// Only exactly "True" sets a font flag.
VARIANT_BOOL flagOf(const pugi::xml_node& branch, std::u16string_view name)
{
    return GetNodeAttribute(branch, name).view() == u"True" ? VARIANT_TRUE : VARIANT_FALSE;
}

pugi::xml_node firstBranchChild(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (CQDXReader::IsBranch(child)) return child;
    return {};
}

pugi::xml_node nextBranchSibling(const pugi::xml_node& node)
{
    for (pugi::xml_node next = node.next_sibling(); next; next = next.next_sibling())
        if (CQDXReader::IsBranch(next)) return next;
    return {};
}

} // namespace

CQDXReader::CQDXReader(IDocumentData* host, const QdxDateReader& dates) : m_pHost(host), m_dates(dates) {}

bool CQDXReader::IsBranch(const pugi::xml_node& node)
{
    if (node.type() != pugi::node_element) return false;
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, "branch") == 0;
}

LONG CQDXReader::FontHeight(LONG fontSize)
{
    // Clamped before it is negated: the size of "-99999999999" is INT32_MIN, which has no negative.
    const int64_t size = std::min<int64_t>(std::llabs(int64_t(fontSize)), MaxFontSize);
    return size == 0 ? 12 : LONG(-size);
}

CQDXReader::Refusal CQDXReader::Load(std::u16string_view path)
{
    namespace fs = std::filesystem;
    const fs::path file(bn::com::utf16ToUtf8(path));
    std::error_code error;
    // A folder or a device named like a document is no file to read.
    if (file.empty() || !fs::is_regular_file(file, error)) return m_refusal = Refusal::Unreadable;
    const uintmax_t size = fs::file_size(file, error);
    if (error) return m_refusal = Refusal::Unreadable;
    if (size > MaxFileSize) return m_refusal = Refusal::TooLarge;
    std::vector<char> bytes(size);
    std::ifstream in(file, std::ios::binary);
    if (!in || !in.read(bytes.data(), std::streamsize(size))) return m_refusal = Refusal::Unreadable;
    return Load(bytes.data(), bytes.size());
}

CQDXReader::Refusal CQDXReader::Load(const void* data, size_t size)
{
    m_top = {};
    m_nodeCount = m_branchCount = 0;
    if (size > MaxFileSize) return m_refusal = Refusal::TooLarge;
    // The default options keep what a QDX document carries in attributes and leave document type
    // declarations unread.
    const pugi::xml_parse_result parsed = m_document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) return m_refusal = Refusal::NotXml;
    // pugixml keeps bytes that are no character in names and values: a branch whose name holds one
    // would be skipped with its subtree, and a caption would change. The document is not well-formed.
    if (bn::xml::firstInvalidByte(data, size, parsed.encoding)) {
        m_document.reset();
        return m_refusal = Refusal::BadEncoding;
    }
    // The document element, not a declaration or a comment before it, is the top branch.
    m_top = m_document.document_element();
    if (!m_top) return m_refusal = Refusal::NotXml;
    return m_refusal = Measure();
}

CQDXReader::Refusal CQDXReader::Measure()
{
    struct Counter : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node&) override
        {
            ++count;
            return true;
        }
        LONG count = 0;
    } counter;
    m_top.traverse(counter); // iterative, whatever the depth
    m_nodeCount = counter.count;

    // The branches that are read, depth first without recursion: a hostile document may nest far
    // deeper than the stack allows.
    int depth = 1;
    LONG branches = 1;
    pugi::xml_node node = m_top;
    for (;;) {
        if (const pugi::xml_node child = firstBranchChild(node)) {
            if (++depth > MaxTaskDepth) return Refusal::TooDeep;
            ++branches;
            node = child;
            continue;
        }
        while (node != m_top) {
            if (const pugi::xml_node next = nextBranchSibling(node)) {
                ++branches;
                node = next;
                break;
            }
            node = node.parent();
            --depth;
        }
        if (node == m_top) break;
    }
    m_branchCount = branches;
    return Refusal::None;
}

HRESULT CQDXReader::Read(ITaskList* target)
{
    if (!m_top || m_refusal != Refusal::None) return E_FAIL;
    CComPtr<ITaskTree> tree;
    HRESULT hr = m_pHost->get_TaskTree(&tree);
    if (FAILED(hr)) return hr;
    if (!tree) return E_POINTER;

    CComPtr<ITaskList> list(target);
    if (list) {
        m_showProgress = true;
    } else {
        if (FAILED(hr = tree->get_RootTasks(&list))) return hr;
        if (!list) return E_POINTER;
        LONG count = 0;
        list->get_Count(&count);
        m_showProgress = count != 0;
    }
    // Topics that would find no id would be left out without a word: the document is refused whole.
    LONG existing = 0;
    tree->get_CountTasks(&existing);
    if (m_branchCount > MaxTopics - std::clamp(existing, LONG(0), MaxTopics)) {
        m_refusal = Refusal::TooManyTopics;
        return E_FAIL;
    }

    if (m_showProgress) {
        m_pHost->ShowProgress(0);
        m_pHost->ShowProgress(m_nodeCount);
    }
    ReadBranch(m_top, list);
    if (m_showProgress) m_pHost->HideProgress();
    return S_OK;
}

void CQDXReader::ReadBranch(const pugi::xml_node& branch, ITaskList* list)
{
    // One call per level: Load refused documents whose branches nest deeper than the model takes
    // topics.
    CComPtr<ITask> task;
    if (FAILED(list->Add(kAppend, GetNodeAttribute(branch, u"text"), &task)) || !task)
        return; // the branch and everything below it cannot be read
    ApplyAttributes(branch, task);
    if (m_showProgress) m_pHost->ProgressNextTask();

    CComPtr<ITaskList> subtasks;
    if (FAILED(task->get_Subtasks(&subtasks)) || !subtasks) return;
    for (pugi::xml_node child = branch.first_child(); child; child = child.next_sibling())
        if (IsBranch(child)) ReadBranch(child, subtasks);
}

DATE CQDXReader::DateOf(const pugi::xml_node& branch, std::u16string_view name) const
{
    return m_dates.Read(GetNodeAttribute(branch, name).view()).value_or(0);
}

void CQDXReader::ApplyAttributes(const pugi::xml_node& branch, ITask* task) const
{
    double duration = 0;
    TextToDouble(GetNodeAttribute(branch, u"duration"), &duration);
    const DATE start = DateOf(branch, u"startdate");
    const DATE due = DateOf(branch, u"duedate");
    const LONG priority = numberOf(branch, u"priority");
    const LONG percent = numberOf(branch, u"percentagedone");
    CComBSTR fontName = GetNodeAttribute(branch, u"fontname");
    if (fontName.Length() == 0) fontName = CComBSTR(u"Arial");
    const LONG height = FontHeight(numberOf(branch, u"fontsize"));
    const LONG foreColor = numberOf(branch, u"textcolor");
    const LONG backColor = numberOf(branch, u"highlightcolor");

    // The setters check their values; a refused one leaves the model's default.
    task->put_Duration(duration);
    task->put_StartDate(start);
    task->put_EndDate(due);
    task->put_Priority(BNPriority(priority));
    task->put_PercentComplete(percent);
    task->SetFontConverted(fontName, height, backColor, foreColor, flagOf(branch, u"fontbold"),
                           flagOf(branch, u"fontitalic"), flagOf(branch, u"fontunderline"), kOpaque);
    CComPtr<ITaskNote> note;
    if (SUCCEEDED(task->get_Note(&note)) && note) note->put_Notes(GetNodeAttribute(branch, u"notesrtftag"));
    task->put_Resources(GetNodeAttribute(branch, u"resources"));
    task->put_Categories(GetNodeAttribute(branch, u"categories"));
}
