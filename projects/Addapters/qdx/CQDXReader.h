// Reads a QDX document into the host's map. The document element is the top branch; its child
// elements named "branch" (whatever their namespace prefix) are its subtopics, at any depth, and
// every other node is skipped with all it holds. Each branch becomes one topic, created with its
// "text" and then given, in this order, its duration, start and due dates, priority, percent done,
// font and colours, notes, resources and categories.
//
// A file is refused as a whole, before the map changes, when it cannot be read, is larger than
// MaxFileSize, is not well-formed XML (bytes that are no characters of its encoding among them),
// nests its branches deeper than the model takes topics, or holds more branches than the map has
// room for. Document type declarations are skipped and never
// acted on: no external entity or DTD is read.
#pragma once
#include "Addapters/qdx/QdxDateReader.h"
#include "typelib/Brennic.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

class CQDXReader
{
  public:
    static constexpr uint64_t MaxFileSize = uint64_t(256) << 20;
    // Topic ids run from 1 to 32767: a map holds no more topics than that.
    static constexpr LONG MaxTopics = 32767;
    // The font sizes a topic may take, in points.
    static constexpr LONG MaxFontSize = 1638;

    enum class Refusal { None, Unreadable, TooLarge, NotXml, BadEncoding, TooDeep, TooManyTopics };

    CQDXReader(IDocumentData* host, const QdxDateReader& dates);
    CQDXReader(const CQDXReader&) = delete;
    CQDXReader& operator=(const CQDXReader&) = delete;

    // Loads the file at `path` (UTF-16) / the bytes, and checks the document's shape. The map is
    // not touched.
    Refusal Load(std::u16string_view path);
    Refusal Load(const void* data, size_t size);

    // Adds the loaded document's topics to `target`, or to the tree's root list when it is null.
    // S_OK; E_FAIL when there is no room for the topics (Refusal() says so); the failure of
    // IDocumentData::get_TaskTree. Progress is shown when a target is given or the root list
    // already holds topics.
    HRESULT Read(ITaskList* target);

    Refusal LastRefusal() const { return m_refusal; }
    // The nodes below the top branch, of every kind, as the progress window counts them.
    LONG NodeCount() const { return m_nodeCount; }
    // The branches that become topics, the top branch included.
    LONG BranchCount() const { return m_branchCount; }

    // Whether `node` is a sub-branch: an element whose name without a prefix is "branch".
    static bool IsBranch(const pugi::xml_node& node);

    // The height SetFontConverted gets for a "fontsize" value: the negative of its size clamped to
    // MaxFontSize points, or 12 when the size is 0.
    static LONG FontHeight(LONG fontSize);

  private:
    Refusal Measure();
    void ReadBranch(const pugi::xml_node& branch, ITaskList* list);
    void ApplyAttributes(const pugi::xml_node& branch, ITask* task) const;
    DATE DateOf(const pugi::xml_node& branch, std::u16string_view name) const;

    IDocumentData* m_pHost;
    const QdxDateReader& m_dates;
    pugi::xml_document m_document;
    pugi::xml_node m_top;
    LONG m_nodeCount = 0;
    LONG m_branchCount = 0;
    bool m_showProgress = false;
    Refusal m_refusal = Refusal::None;
};
