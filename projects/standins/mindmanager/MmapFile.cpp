#include "standins/mindmanager/MmapFile.h"

#include "platform/win/SaveFile.h"
#include "platform/xml/XmlShape.h"
#include "platform/zip/Packer.h"
#include "platform/zip/UnpackBudget.h"
#include "platform/zip/Unpacker.h"
#include "platform/zip/ZipReader.h"
#include "standins/common/ZipEntry.h"
#include "standins/common/ZipOutput.h"
#include "standins/mindmanager/DocumentXmlText.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/MapXml.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>

namespace bn::standins::mm
{

namespace
{

std::string folded(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

std::string sizeText(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    return text;
}

// The bytes of the entries of attachments and of pictures in notes, each taken once however many
// name it. An attachment's bytes stay packed in the entry kept as stored, checked as it is read and
// unpacked again only as it is used (saved as a file): a map of attachments takes the memory of its
// file, not of what they unpack to. A picture, which notes show whole, is unpacked into memory.
class AttachmentEntries
{
  public:
    // `kept`: the entries of the archive kept as stored, by name (the first of each name, as the
    // reader finds it); those that could not be kept are missing.
    AttachmentEntries(zip::ZipReader& zip, zip::UnpackBudget& budget,
                      std::unordered_map<std::string, std::shared_ptr<const zip::StoredEntry>> kept)
        : zip_(zip), budget_(budget), kept_(std::move(kept))
    {
    }

    // As AttachmentResolver.
    bool resolve(MapAttachment& a, std::string_view uri, std::string& error) { return find(a, uri, error, "attachment"); }
    // As AttachmentResolver, for a picture in notes: one the archive lacks leaves the map whole, as
    // its notes still name it and it is written back as it was.
    bool resolvePicture(MapAttachment& a, std::string_view uri, std::string& error)
    {
        const std::string lack = lack_;
        const bool found = find(a, uri, error, "picture");
        lack_ = lack;
        return found;
    }

    bool named(const std::string& entry) const { return named_.count(entry) != 0; }
    const std::string& lack() const { return lack_; }

  private:
    bool find(MapAttachment& a, std::string_view uri, std::string& error, const std::string& what)
    {
        if (!uri.starts_with(kArchiveScheme)) return lacking(a, (what == "attachment" ? "an " : "a ") + what + " names no entry of the map's archive");
        const std::string entry(uri.substr(kArchiveScheme.size()));
        a.entry = entry;
        zip::EntryInfo info;
        if (zip_.find(entry, info) != zip::Error::None)
            return lacking(a, "the " + what + " \"" + entry + "\" is not in the map's archive");
        // The member's own name: of two whose names differ only in case, each stays its own.
        const std::string key = a.entry = info.name;
        named_.insert(key);
        if (const auto it = taken_.find(key); it != taken_.end()) {
            a.bytes = it->second;
            return true;
        }
        if (info.uncompressedSize > MmapLimits::Attachment)
            return lacking(a, "the " + what + " \"" + entry + "\" is larger than 200 MiB");
        const auto kept = kept_.find(key);
        const bool packed = what == "attachment" && kept != kept_.end();
        switch (budget_.take(info, packed ? 0 : 1, true)) {
        case zip::UnpackBudget::Verdict::Take:
            break;
        case zip::UnpackBudget::Verdict::Bomb:
            error = "its " + what + " \"" + entry + "\" would unpack to " + sizeText(info.uncompressedSize) + " from " +
                    sizeText(info.compressedSize) + ", as only a damaged or forged archive does";
            return false;
        case zip::UnpackBudget::Verdict::BombTogether:
            error = "its " + what + " \"" + entry + "\" would take its attachments and pictures to " +
                    sizeText(budget_.togetherInflated() + info.uncompressedSize) + " unpacked from a file of " +
                    sizeText(zip_.archiveSize()) + ", as only a damaged or forged archive does";
            return false;
        case zip::UnpackBudget::Verdict::OverMemory:
            error = "its attachments would unpack to more than " + sizeText(MmapLimits::Memory);
            return false;
        }
        zip::Error e = zip::Error::None;
        if (packed) {
            // Read through once to check it; no byte of it is held.
            e = zip::Unpacker::unpack(kept->second->info, kept->second->packed, [](const char*, size_t) { return true; });
            if (e == zip::Error::None) a.bytes = AttachmentBytes::packed(kept->second);
        } else {
            std::vector<uint8_t> bytes;
            bytes.reserve(size_t(info.uncompressedSize));
            e = zip_.extract(key, MmapLimits::Attachment, [&](const char* data, size_t size) {
                bytes.insert(bytes.end(), data, data + size);
                return true;
            });
            if (e == zip::Error::CrcMismatch && what == "picture") return keptAsRead(a, key);
            if (e == zip::Error::None) a.bytes = AttachmentBytes(std::move(bytes));
        }
        if (e != zip::Error::None)
            return lacking(a, "the " + what + " \"" + entry + "\" cannot be read (" + zip::errorText(e) + ")");
        taken_.emplace(key, a.bytes);
        return true;
    }

    // A picture whose bytes fail their check (a bit flipped on a disk) is kept with the bytes its
    // entry holds: the notes show what is left of it, and a save writes them back, not a placeholder.
    bool keptAsRead(MapAttachment& a, const std::string& entry)
    {
        std::vector<uint8_t> bytes;
        const zip::Error e = zip_.extract(entry, MmapLimits::Attachment, [&](const char* data, size_t size) {
            bytes.insert(bytes.end(), data, data + size);
            return true;
        });
        if (e != zip::Error::CrcMismatch && e != zip::Error::None)
            return lacking(a, "the picture \"" + entry + "\" cannot be read (" + zip::errorText(e) + ")");
        a.bytes = AttachmentBytes(std::move(bytes));
        taken_.emplace(entry, a.bytes);
        return true;
    }

    bool lacking(MapAttachment& a, std::string why)
    {
        a.missing = true;
        a.bytes = AttachmentBytes();
        if (lack_.empty()) lack_ = std::move(why);
        return false;
    }

    zip::ZipReader& zip_;
    zip::UnpackBudget& budget_;
    std::unordered_map<std::string, std::shared_ptr<const zip::StoredEntry>> kept_;
    std::unordered_map<std::string, AttachmentBytes> taken_;
    std::set<std::string> named_;
    std::string lack_;
};

// The bytes packed as an archive would store them, for bytes held unpacked; null without memory.
std::shared_ptr<const zip::StoredEntry> packedBytes(const AttachmentBytes& bytes)
{
    auto entry = std::make_shared<zip::StoredEntry>();
    zip::Packer packer;
    if (!bytes.read([&](const uint8_t* data, size_t size) { return packer.feed(data, size); }) || !packer.finish(*entry))
        return nullptr;
    return entry;
}

// An entry of the bytes as they are, not deflated, written a piece at a time as they unpack.
bool addUnpackedEntry(zipFile zip, const std::string& name, const AttachmentBytes& bytes, const std::string& comment)
{
    zip_fileinfo info{};
    info.dosDate = dosDate(std::time(nullptr));
    // An attachment is at most 200 MiB: its sizes need no zip64 field, so its comment stays.
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, comment.empty() ? nullptr : comment.c_str(),
                              0, 0, 0) != ZIP_OK)
        return false;
    const bool whole = bytes.read([&](const uint8_t* data, size_t size) {
        return zipWriteInFileInZip(zip, data, unsigned(size)) == ZIP_OK;
    });
    return zipCloseFileInZip(zip) == ZIP_OK && whole;
}

std::string shapeReason(xml::XmlShape::Excess excess)
{
    switch (excess) {
    case xml::XmlShape::Excess::Nodes:
        return "its Document.xml holds more than " + std::to_string(MmapLimits::Nodes) +
               " elements, attributes and texts, far more than a map of 32,767 topics needs";
    case xml::XmlShape::Excess::Depth:
        return "its Document.xml nests elements more than " + std::to_string(MmapLimits::Depth) + " levels deep";
    case xml::XmlShape::Excess::Declaration:
        return "its Document.xml holds a document type declaration, which no map has";
    case xml::XmlShape::Excess::None:
        break;
    }
    return {};
}

bool readArchive(const std::string& path, MapDocument& map, std::string& error)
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
    const auto refuse = [&](const std::string& reason) {
        error = "The map " + file + " cannot be opened: " + reason + ".";
        return false;
    };
    std::vector<zip::EntryInfo> entries;
    zip.list(entries);
    size_t document = entries.size();
    for (size_t i = 0; i < entries.size() && document == entries.size(); ++i)
        if (folded(entries[i].name) == "DOCUMENT.XML") document = i;
    if (document == entries.size()) {
        // MindManager keeps the parts of a map protected with a password as ".zencr" entries.
        const bool locked = std::any_of(entries.begin(), entries.end(),
                                        [](const zip::EntryInfo& e) { return folded(e.name) == "DOCUMENT.XML.ZENCR"; });
        error = locked ? "The map " + file + " is protected with a password: this editor cannot open such maps."
                       : file + " is not a map: it holds no Document.xml.";
        return false;
    }
    // An entry that claims more packed bytes than the whole file holds: its records lie (a forged
    // archive, or one damaged), whatever it holds.
    for (const zip::EntryInfo& entry : entries)
        if (entry.compressedSize > zip.archiveSize()) {
            error = "The map " + file + " is damaged: its entry \"" + entry.name + "\" claims " +
                    std::to_string(entry.compressedSize) + " packed bytes, in a file of " +
                    std::to_string(zip.archiveSize()) + " bytes.";
            return false;
        }
    zip::UnpackBudget budget(zip.archiveSize(), MmapLimits::Memory);
    const zip::EntryInfo& info = entries[document];
    if (info.uncompressedSize > MmapLimits::DocumentXml)
        return refuse("its Document.xml is larger than " + sizeText(MmapLimits::DocumentXml));
    switch (budget.take(info, MmapLimits::DocumentFactor)) {
    case zip::UnpackBudget::Verdict::Take:
        break;
    case zip::UnpackBudget::Verdict::Bomb:
    case zip::UnpackBudget::Verdict::BombTogether: // (it is taken alone)
        return refuse("its Document.xml would unpack to " + sizeText(info.uncompressedSize) + " from " +
                      sizeText(info.compressedSize) + ", as only a damaged or forged archive does");
    case zip::UnpackBudget::Verdict::OverMemory:
        return refuse("it would take more memory than a map may");
    }

    // Document.xml is weighed as it unpacks: a map of millions of elements is refused before its
    // tree is built, and before the rest of it is unpacked.
    // Room for the size the archive gives (weighed above), so that a long text is not copied as it
    // grows; room not written to takes no memory, should the size be forged.
    DocumentXmlText xml(size_t(info.uncompressedSize));
    xml::XmlShape shape({MmapLimits::Nodes, MmapLimits::Depth});
    const zip::Error e = zip.extract(info.name, MmapLimits::DocumentXml, [&](const char* data, size_t size) {
        std::string_view added;
        return xml.append(data, size, added) && shape.feed(added.data(), added.size());
    });
    if (shape.excess() != xml::XmlShape::Excess::None) return refuse(shapeReason(shape.excess()));
    if (e != zip::Error::None) {
        error = "The map " + file + " is damaged: Document.xml cannot be read (" + zip::errorText(e) + ").";
        return false;
    }

    // Every entry but Document.xml is kept as stored, to be written back as it is.
    auto archive = std::make_shared<MapArchive>();
    zip.comment(archive->comment);
    std::string incomplete;
    // Where each name's first entry, the one the reader finds, is kept (SIZE_MAX: it could not be).
    std::unordered_map<std::string, size_t> firstOfName;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto first = firstOfName.try_emplace(entries[i].name, SIZE_MAX);
        MapArchive::Entry kept;
        kept.document = i == document;
        if (!budget.hold(kept.document ? 0 : entries[i].compressedSize))
            return refuse("it would take more memory than a map may");
        const zip::Error stored = zip.readStored(i, MmapLimits::Memory, kept.stored);
        if (stored != zip::Error::None) {
            if (incomplete.empty())
                incomplete = "the entry \"" + entries[i].name + "\" of its archive cannot be read (" +
                             zip::errorText(stored) + ")";
            continue;
        }
        if (kept.document) {
            kept.stored.packed.clear();
            kept.stored.packed.shrink_to_fit();
        } else if (first.second) {
            first.first->second = archive->entries.size();
        }
        archive->entries.push_back(std::move(kept));
    }

    std::unordered_map<std::string, std::shared_ptr<const zip::StoredEntry>> kept;
    for (const auto& [name, at] : firstOfName)
        if (at != SIZE_MAX) kept.emplace(name, std::shared_ptr<const zip::StoredEntry>(archive, &archive->entries[at].stored));
    AttachmentEntries attachments(zip, budget, std::move(kept));
    const AttachmentResolver resolve = [&](MapAttachment& a, std::string_view uri, std::string& why) {
        return attachments.resolve(a, uri, why);
    };
    const AttachmentResolver resolvePicture = [&](MapAttachment& a, std::string_view uri, std::string& why) {
        return attachments.resolvePicture(a, uri, why);
    };
    std::string reason;
    if (!readDocumentXml(xml.text(), map, resolve, reason, resolvePicture)) return refuse(reason);
    for (MapArchive::Entry& entry : archive->entries)
        entry.attachments = !entry.document && attachments.named(entry.stored.info.name);
    if (incomplete.empty()) incomplete = attachments.lack();
    map.archive = std::move(archive);
    map.incomplete =
        incomplete.empty() ? std::string() : "The map " + file + " was not read whole: " + incomplete + ".";
    return true;
}

} // namespace

bool readMmap(const std::string& path, MapDocument& map, std::string& error)
{
    const bool read = readArchive(path, map, error);
    // A map a save over it left cut or mixed (a kill while it was written in place): its old content
    // is in the recovery folder, and whoever opens it hears where.
    std::string& told = read ? map.incomplete : error;
    std::error_code ec;
    if (!told.empty() && std::filesystem::is_regular_file(path, ec))
        if (const std::string note = win::interruptedSaveNote(path, "map"); !note.empty()) told += " " + note;
    return read;
}

bool writeMmap(const std::string& path, const MapDocument& map, std::string& error)
{
    const std::string file = "\"" + path + "\"";
    // The entries the attachments are written under: one per entry, however many name it; an entry
    // name that came to stand for other bytes (a topic copied from another map) gets a new name.
    struct Written {
        std::string name;
        AttachmentBytes bytes;
    };
    std::map<std::string, Written> needed;
    const auto entryOf = [&](const MapAttachment& a) -> std::string {
        if (a.missing) return a.entry;
        auto [it, added] = needed.try_emplace(a.entry, Written{a.entry, a.bytes});
        if (added || it->second.bytes == a.bytes) return it->second.name;
        for (;;) {
            const std::string fresh = newAttachmentEntry();
            if (needed.try_emplace(fresh, Written{fresh, a.bytes}).second) return fresh;
        }
    };
    const std::string xml = documentXml(map, entryOf);
    // What the reader unpacks together: the entries of attachments and of pictures in notes, each once.
    uint64_t together = 0;
    for (const auto& [key, written] : needed)
        together += written.bytes.size();

    // Why the file cannot be written, as a user can act on it.
    const auto refuse = [&](int e, const char* otherwise) {
        const std::string why = e == ENOSPC || e == EDQUOT ? "the disk is full"
                                : e == EISDIR              ? "it is a folder, not a file"
                                : e != 0                   ? std::strerror(e)
                                                           : otherwise;
        error = "The map cannot be saved as " + file + ": " + why + ".";
        return false;
    };
    win::SaveFile save;
    if (const int e = save.open(path); e != 0) return refuse(e, "");
    ZipOutput output(save.fd());
    zipFile zip = output.zip();
    bool ok = zip != nullptr;
    bool documentWritten = false;
    const auto writeDocument = [&](const std::string& name, const std::string& comment) {
        documentWritten = true;
        return addZipEntry(zip, name, xml.data(), xml.size(), comment);
    };
    // An entry of an attachment or a picture in notes, as its archive stores it or deflated here,
    // unless the reader would not believe what it unpacks to: then the bytes go in unpacked. That is
    // an entry that packs beyond what the reader believes of one (a log of the same lines), and the
    // first entries written, until the file is large enough for what all of them unpack to together.
    // Whatever their bytes, the map reads again; only its file is larger.
    const auto addAttachmentEntry = [&](const std::string& name, const AttachmentBytes& bytes,
                                        const zip::StoredEntry* asStored, const std::string& comment) {
        const zip::StoredEntry* packed = asStored ? asStored : bytes.stored();
        std::shared_ptr<const zip::StoredEntry> packedHere;
        if (!packed && bytes.size() > zip::UnpackBudget::FreeInflation) {
            packedHere = packedBytes(bytes);
            if (!packedHere) return false;
            packed = packedHere.get();
        }
        if ((packed && !zip::UnpackBudget::InflatesBelievably(bytes.size(), packed->info.compressedSize)) ||
            !zip::UnpackBudget::TogetherFits(together, output.written()))
            return addUnpackedEntry(zip, name, bytes, comment);
        if (asStored) return addStoredEntry(zip, *asStored);
        if (packed) return addStoredEntry(zip, *packed, name, comment);
        const auto whole = bytes.whole();
        return addZipEntry(zip, name, whole->data(), whole->size(), comment);
    };
    if (map.archive) {
        for (const MapArchive::Entry& entry : map.archive->entries) {
            const zip::StoredEntry& stored = entry.stored;
            if (!ok) break;
            if (entry.document) {
                ok = writeDocument(stored.info.name, stored.comment);
                continue;
            }
            const auto it = needed.find(stored.info.name);
            if (it == needed.end()) {
                // An entry no attachment or picture in notes names any more goes, unless Document.xml
                // still names it (a topic's picture that shares it).
                if (!entry.attachments || xml.find(std::string(kArchiveScheme) + stored.info.name) != std::string::npos)
                    ok = addStoredEntry(zip, stored);
                continue;
            }
            const AttachmentBytes& bytes = it->second.bytes;
            const bool same = bytes.stored() == &stored ||
                              (bytes.size() == stored.info.uncompressedSize && bytes.crc() == stored.info.crc);
            ok = addAttachmentEntry(it->second.name, bytes, same ? &stored : nullptr, stored.comment);
            needed.erase(it);
        }
    }
    if (ok && !documentWritten) ok = writeDocument("Document.xml", {});
    for (const auto& [key, written] : needed) {
        if (!ok) break;
        ok = addAttachmentEntry(written.name, written.bytes, nullptr, std::string(kArchiveScheme) + written.name);
    }
    const char* comment = map.archive && !map.archive->comment.empty() ? map.archive->comment.c_str() : nullptr;
    if (!output.close(comment)) ok = false;
    if (!ok) return refuse(output.error(), "the archive cannot be written");
    // Written as above, the file is large enough for its attachments; should it not be, it is not
    // saved, rather than saved as a map that does not open again.
    if (!zip::UnpackBudget::TogetherFits(together, output.written())) {
        error = "The map cannot be saved as " + file + ": its attachments and pictures would unpack to " +
                sizeText(together) + " from a file of " + sizeText(output.written()) + ", which the map would not open with.";
        return false;
    }
    if (const int e = save.commit(); e != 0) return refuse(e, "");
    return true;
}

} // namespace bn::standins::mm
