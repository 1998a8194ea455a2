#include "standins/mindmanager/MmapFile.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/win/SaveFile.h"
#include "platform/zip/ZipReader.h"
#include "standins/common/ZipEntry.h"
#include "standins/mindmanager/TopicXml.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace bn::standins::mm {

namespace {

constexpr uint64_t kMaxDocumentXml = 256ull << 20;
constexpr uint64_t kMaxAttachment = 200ull << 20;
const char* const kSummaryNames[SummaryFieldCount] = {"Subject", "Author",   "Manager",    "Company",
                                                      "Category", "Keywords", "Description"};

bool loadEntry(void* context, std::string_view entry, std::vector<uint8_t>& bytes, std::string& error)
{
    auto& zip = *static_cast<zip::ZipReader*>(context);
    std::vector<char> data;
    const zip::Error e = zip.extract(entry, kMaxAttachment, data);
    if (e != zip::Error::None) {
        error = "the attachment \"" + std::string(entry) + "\" cannot be read (" + zip::errorText(e) + ")";
        return false;
    }
    bytes.assign(data.begin(), data.end());
    return true;
}

// Every topic gets a GUID of its own: a damaged file may have none, or one twice.
void repairGuids(MapTopic& top, std::unordered_set<std::u16string>& seen)
{
    std::vector<MapTopic*> pending{&top};
    while (!pending.empty()) {
        MapTopic* t = pending.back();
        pending.pop_back();
        if (t->guid.empty() || !seen.insert(t->guid).second) {
            t->guid = MapDocument::newTopic(u"")->guid;
            seen.insert(t->guid);
        }
        for (const auto& child : t->children()) pending.push_back(child.get());
    }
}

} // namespace

std::string documentXml(const MapDocument& map, AttachmentEntries& entries)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><ap:Map ";
    out += kNamespaces;
    out += "><ap:Summary";
    for (int i = 0; i < SummaryFieldCount; ++i) appendAttribute(out, kSummaryNames[i], map.summary[size_t(i)]);
    out += "/>";
    writeTopic(out, map.central(), &entries, false);
    if (!map.relationships.empty()) {
        out += "<ap:Relationships>";
        for (const MapRelationship& r : map.relationships) {
            out += "<ap:Relationship";
            appendAttribute(out, "Topic1", r.topic1);
            appendAttribute(out, "Topic2", r.topic2);
            out += "><ap:Labels>";
            for (const auto& label : r.labels) writeTopic(out, *label, &entries, false);
            out += "</ap:Labels></ap:Relationship>";
        }
        out += "</ap:Relationships>";
    }
    out += "</ap:Map>";
    return out;
}

bool readMmap(const std::string& path, MapDocument& map, std::string& error)
{
    const std::string file = "\"" + path + "\"";
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        error = "The file " + file + " does not exist.";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        error = file + " is a folder, not a map.";
        return false;
    }
    zip::ZipReader zip;
    if (zip.open(path) != zip::Error::None) {
        error = file + " is not a map: it is no zip archive.";
        return false;
    }
    std::vector<char> xml;
    const zip::Error e = zip.extract("Document.xml", kMaxDocumentXml, xml);
    if (e == zip::Error::NotFound) {
        error = file + " is not a map: it holds no Document.xml.";
        return false;
    }
    if (e != zip::Error::None) {
        error = "The map " + file + " is damaged: Document.xml cannot be read (" + zip::errorText(e) + ").";
        return false;
    }
    pugi::xml_document doc;
    const std::string_view source(xml.data(), xml.size());
    const unsigned flags = pugi::parse_default & ~pugi::parse_wconv_attribute & ~pugi::parse_eol;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), flags, pugi::encoding_utf8);
    if (!parsed) {
        error = "The map " + file + " is damaged: " + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + " of Document.xml.";
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node centralNode = root.child("ap:Topic");
    if (std::strcmp(root.name(), "ap:Map") != 0 || !centralNode) {
        error = file + " is not a map: Document.xml holds no map.";
        return false;
    }
    TopicReader reader{source, &loadEntry, &zip, {}};
    auto central = std::make_unique<MapTopic>();
    std::vector<MapRelationship> relationships;
    bool ok = reader.read(centralNode, *central, true);
    for (pugi::xml_node r = root.child("ap:Relationships").child("ap:Relationship"); ok && r;
         r = r.next_sibling("ap:Relationship")) {
        MapRelationship relationship{attributeText(r, "Topic1"), attributeText(r, "Topic2"), {}};
        for (pugi::xml_node l = r.child("ap:Labels").child("ap:Topic"); ok && l; l = l.next_sibling("ap:Topic")) {
            auto label = std::make_unique<MapTopic>();
            label->label = true;
            ok = reader.read(l, *label, false);
            relationship.labels.push_back(std::move(label));
        }
        relationships.push_back(std::move(relationship));
    }
    if (!ok) {
        error = "The map " + file + " cannot be opened: " + reader.error + ".";
        return false;
    }
    std::unordered_set<std::u16string> seen;
    repairGuids(*central, seen);
    for (auto& r : relationships)
        for (auto& label : r.labels) repairGuids(*label, seen);
    const pugi::xml_node summary = root.child("ap:Summary");
    for (int i = 0; i < SummaryFieldCount; ++i) map.summary[size_t(i)] = attributeText(summary, kSummaryNames[i]);
    map.relationships = std::move(relationships);
    map.setCentral(std::move(central));
    return true;
}

bool writeMmap(const std::string& path, const MapDocument& map, std::string& error)
{
    const std::string file = "\"" + path + "\"";
    win::SaveFile save;
    if (const int e = save.open(path); e != 0) {
        error = "The map cannot be saved as " + file + ": " + std::strerror(e) + ".";
        return false;
    }
    AttachmentEntries entries;
    const std::string xml = documentXml(map, entries);
    // minizip writes through a path: the save's own file, reopened.
    const std::string through = "/proc/self/fd/" + std::to_string(save.fd());
    zipFile zip = zipOpen64(through.c_str(), APPEND_STATUS_CREATE);
    bool ok = zip != nullptr && addZipEntry(zip, "Document.xml", xml.data(), xml.size());
    for (const auto& [name, bytes] : entries.entries)
        ok = ok && addZipEntry(zip, name, bytes->data(), bytes->size());
    if (zip && zipClose(zip, nullptr) != ZIP_OK) ok = false;
    if (!ok) {
        error = "The map cannot be saved as " + file + ": the archive cannot be written.";
        return false;
    }
    if (const int e = save.commit(); e != 0) {
        error = "The map cannot be saved as " + file + ": " + std::strerror(e) + ".";
        return false;
    }
    return true;
}

} // namespace bn::standins::mm
