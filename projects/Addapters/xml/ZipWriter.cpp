/*
 * Writes a ZIP archive one entry at a time. create opens the output. Each add writes a local
 * header with provisional values, then the data: copied as stored, deflated through a reused zlib
 * stream, or taken ready deflated. When the output can seek, the header is then rewritten in
 * place; otherwise a data descriptor follows. Entries wait in entries_ until
 * writeCentralDirectory, reached from memory or close, writes the central directory and end record
 * once. After that, adds fail with ZR_ENDED. written_ counts archive bytes and supplies offsets
 * and sizes.
 */
#include "Addapters/xml/ZipWriter.h"
#include "Addapters/xml/ZipDeflatedSize.h"

#include "Addapters/xml/ZipInput.h"
#include "Addapters/xml/ZipNarrow.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr size_t kLocalHeaderSize = 30;
// 17 is the 4-byte tag and length plus 13 bytes of flags and three times. The central 9 hold the
// flags and one time.
constexpr size_t kLocalExtraSize = 17;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kCentralExtraSize = 9;
constexpr uint16_t kFlagDescriptor = 8;
constexpr uint16_t kFlagMaximum = 2; // deflate's maximum-compression option
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
// Fields of the format are 32 and 16 bits wide; past these an archive would silently wrap.
constexpr uint64_t kMax32 = 0xFFFFFFFFu;
// The end record counts entries in 16 bits.
constexpr size_t kMaxEntries = 0xFFFF;

// Little-endian record building.
class Record {
public:
    // The low byte comes first: u32(0x12345678) appends 78 56 34 12.
    void u16(uint32_t v)
    {
        bytes_.push_back(static_cast<unsigned char>(v));
        bytes_.push_back(static_cast<unsigned char>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void append(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    const unsigned char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};

// Names whose data is compressed already are stored; only the text from the last "." counts.
bool hasStoredSuffix(std::string_view name)
{
    static constexpr std::string_view kSuffixes[] = {".z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};
    // Example: "Notes.TAR.GZ" gives ".gz" after lowering and is stored, while "a.zip.txt" gives
    // ".txt" and is deflated. A name without a dot never matches.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string suffix(name.substr(dot));
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(std::begin(kSuffixes), std::end(kSuffixes), suffix) != std::end(kSuffixes);
}

// What a data descriptor holds, and the local and central headers in the same order.
void checkFields(Record& r, const ZipEntry& e)
{
    r.u32(e.crc);
    r.u32(e.compressedSize);
    r.u32(e.uncompressedSize);
}

// The fields that the local and the central header share, in the same order.
void sharedFields(Record& r, const ZipEntry& e, uint32_t extraSize)
{
    // These fields take 26 bytes; with the 4-byte signature they make the 30 of a local header.
    r.u16(e.versionNeeded);
    r.u16(e.flags);
    r.u16(e.method);
    r.u16(e.dosTime);
    r.u16(e.dosDate);
    checkFields(r, e);
    r.u16(static_cast<uint32_t>(e.name.size()));
    r.u16(extraSize);
}

// The first 30 bytes of a local header; written once before the data and again with final values.
Record localHeader(const ZipEntry& e)
{
    Record r;
    r.u32(kLocalSignature);
    sharedFields(r, e, kLocalExtraSize);
    return r;
}

// An extended timestamp extra field: all three times locally, the modification time centrally.
Record timestampExtra(const ZipTimes& t, bool allTimes)
{
    Record r;
    r.append("UT", 2);
    // The data length after the 4-byte header is 1 flag byte plus three or one four-byte times.
    // That makes 17 and 9 bytes in all, matching kLocalExtraSize and kCentralExtraSize.
    r.u16(allTimes ? 13 : 5);
    r.append("\x07", 1); // flags: all three times are set, though the central copy holds only the first
    r.u32(t.modified);
    if (allTimes) {
        r.u32(t.accessed);
        r.u32(t.created);
    }
    return r;
}

std::array<unsigned char, kCentralExtraSize> centralExtra(const ZipTimes& t)
{
    const Record r = timestampExtra(t, false);
    std::array<unsigned char, kCentralExtraSize> a{};
    // The record is 9 bytes, the array's length, so the copy fills it exactly.
    std::copy(r.data(), r.data() + r.size(), a.begin());
    return a;
}

Record centralHeader(const ZipEntry& e)
{
    // A central record is 46 fixed bytes, then the name and the 9-byte extra.
    // writeCentralDirectory counts records by the same sum.
    Record r;
    r.u32(kCentralSignature);
    r.u16(e.versionMadeBy);
    sharedFields(r, e, kCentralExtraSize);
    r.u16(0); // comment length
    r.u16(0); // disk number start
    r.u16(e.internalAttributes);
    r.u32(e.externalAttributes);
    r.u32(e.localHeaderOffset);
    r.append(e.name.data(), e.name.size());
    r.append(e.centralExtra.data(), e.centralExtra.size());
    return r;
}

// A file name argument as a local path; false when it names none.
bool localPath(const void* name, std::string& path)
{
    // npos leaves the length unlimited. An empty result, as from a null or empty name, is
    // rejected.
    return ZipNarrow(static_cast<const char16_t*>(name), std::string::npos, path) && !path.empty();
}

} // namespace

ZRESULT ZipWriter::create(const void* target, uint32_t size, uint32_t kind)
{
    // A writer opens one output; a second create is refused.
    if (out_.isOpen())
        return ZR_NOTINITED;
    switch (kind) {
    case ZIP_HANDLE:
        if (!target)
            return ZR_NODUPH;
        // For ZIP_HANDLE the target points to an int descriptor, which ZipOutput duplicates.
        return out_.openHandle(*static_cast<const int*>(target));
    case ZIP_FILENAME: {
        std::string path;
        if (!target || !localPath(target, path))
            return ZR_NOFILE;
        return out_.openFile(path.c_str());
    }
    case ZIP_MEMORY:
        // The block is the caller's to write into, whatever constness the generic target carries.
        return out_.openMemory(const_cast<void*>(target), size);
    default:
        return ZR_ARGS;
    }
}

bool ZipWriter::put(const void* data, size_t size)
{
    // written_ grows here only by bytes the output accepted.
    if (!out_.write(data, size))
        return false;
    written_ += size;
    return true;
}

ZRESULT ZipWriter::openInput(ZipInput& in, const void* source, uint32_t size, uint32_t kind)
{
    switch (kind) {
    case ZIP_HANDLE:
        if (!source)
            return ZR_ARGS;
        // The size matters only for a stream, as its known length; a disk file's size comes from
        // fstat.
        return in.openHandle(*static_cast<const int*>(source), size);
    case ZIP_FILENAME: {
        std::string path;
        if (!source)
            return ZR_ARGS;
        if (!localPath(source, path))
            return ZR_NOFILE;
        return in.openFile(path.c_str());
    }
    case ZIP_MEMORY:
    case ZIP_MEMORY_STORED:
        // Both memory kinds open the same way; addEntry decides from the kind whether the data is
        // stored.
        return in.openMemory(source, size);
    case ZIP_FOLDER:
        in.openFolder();
        return ZR_OK;
    default:
        return ZR_ARGS;
    }
}

bool ZipWriter::copyData(ZipInput& in)
{
    for (;;) {
        const unsigned char* piece = nullptr;
        const ptrdiff_t n = in.next(readBuffer_.data(), readBuffer_.size(), piece);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Copying fails once more than 0xFFFFFFFF bytes have been read, since the header sizes are
        // 32-bit.
        if (!put(piece, static_cast<size_t>(n)) || in.bytesRead() > kMax32)
            return false;
    }
}

ZipWriter::~ZipWriter()
{
    // The deflater is kept across entries and ended only here.
    if (deflaterReady_)
        deflateEnd(&deflater_);
}

bool ZipWriter::deflateData(ZipInput& in, bool& text)
{
    z_stream& zs = deflater_;
    if (deflaterReady_) {
        // After the first entry, the same stream is reset rather than set up again.
        if (deflateReset(&zs) != Z_OK)
            return false;
    } else {
        // Negative window bits: raw DEFLATE data, without zlib's header and trailer.
        if (deflateInit2(&zs, kZipDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        deflaterReady_ = true;
    }
    const uint64_t start = written_;
    bool ok = true;
    bool finished = false;
    while (ok && !finished) {
        const unsigned char* piece = nullptr;
        const ptrdiff_t n = in.next(readBuffer_.data(), readBuffer_.size(), piece);
        if (n < 0) {
            ok = false;
            break;
        }
        // An empty piece marks the end: Z_FINISH with no input flushes what deflate still holds
        // and writes the final block.
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = const_cast<Bytef*>(piece);
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = deflateBuffer_.data();
            zs.avail_out = static_cast<uInt>(deflateBuffer_.size());
            const int rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const size_t produced = deflateBuffer_.size() - zs.avail_out;
            if (produced > 0 && !put(deflateBuffer_.data(), produced)) {
                ok = false;
                break;
            }
            finished = rc == Z_STREAM_END;
        } while (zs.avail_out == 0 && !finished);
        // The entry fails when either the input or the deflated output passes 32 bits.
        if (in.bytesRead() > kMax32 || written_ - start > kMax32)
            ok = false;
    }
    // zlib's judgment of the data as text becomes the entry's internal attribute.
    text = zs.data_type == Z_TEXT;
    return ok;
}

ZRESULT ZipWriter::add(std::string name, const void* source, uint32_t size, uint32_t kind)
{
    ZipInput in;
    // Opening is deferred as a callable, so addEntry can reject the name or state before a file is
    // opened.
    return addEntry(std::move(name), kind, [&]() { return openInput(in, source, size, kind); }, in, nullptr);
}

ZRESULT ZipWriter::addDeflated(std::string name, const ZipDeflated& deflated)
{
    // The entry must not be empty, and both its size before deflating and its deflated data must
    // fit 32 bits.
    if (deflated.size == 0 || deflated.size > kMax32 || deflated.data.size() > kMax32)
        return ZR_ARGS;
    ZipInput in;
    return addEntry(std::move(name), ZIP_MEMORY,
                    [&]() {
                        // Nothing is read here: the input reports the given size and CRC, and the
                        // bytes come from deflated.data.
                        in.openDeflated(static_cast<uint32_t>(deflated.size), deflated.crc);
                        return ZR_OK;
                    },
                    in, &deflated);
}

ZRESULT ZipWriter::addDeflatedStored(std::string name, const ZipDeflated& deflated)
{
    if (deflated.size == 0 || deflated.size > kMax32)
        return ZR_ARGS;
    ZipInput in;
    // The data is inflated piece by piece and stored, so the entry holds the bytes as they were
    // before deflating.
    return addEntry(std::move(name), ZIP_MEMORY_STORED, [&]() { return in.openInflating(deflated); }, in, nullptr);
}

template <typename Open>
ZRESULT ZipWriter::addEntry(std::string name, uint32_t kind, Open open, ZipInput& in, const ZipDeflated* deflated)
{
    if (out_.error() != ZR_OK)
        return ZR_FAILED;
    if (centralWritten_)
        return ZR_ENDED;
    if (name.empty())
        return ZR_ARGS;
    // Archive names use '/', and a folder gets a trailing one: docs\img becomes docs/img/.
    std::replace(name.begin(), name.end(), '\\', '/');
    const bool folder = kind == ZIP_FOLDER;
    if (folder && name.back() != '/')
        name += '/';
    if (name.size() > kMaxName)
        return ZR_ARGS;
    // Header offsets count from the start of the file, so the base is included: base 100 with 50
    // bytes written gives offset 150.
    const uint64_t localOffset = out_.baseOffset() + written_;
    if (entries_.size() >= kMaxEntries || localOffset > kMax32)
        return ZR_WRITE;
    // Folders, ZIP_MEMORY_STORED and names with a compressed suffix are stored. So addDeflated
    // with a name ending in .gz returns ZR_ARGS below.
    const bool stored = folder || kind == ZIP_MEMORY_STORED || hasStoredSuffix(name);
    if (deflated && stored)
        return ZR_ARGS; // deflated data cannot become a stored entry

    if (const ZRESULT r = open(); r != ZR_OK)
        return r;

    ZipEntry e;
    // The descriptor flag is set at first and cleared later when the header can be rewritten.
    e.flags = stored ? kFlagDescriptor : kFlagDescriptor | kFlagMaximum;
    e.method = stored ? kStored : kDeflated;
    e.dosTime = in.times().dosTime;
    e.dosDate = in.times().dosDate;
    // A deflated entry starts with compressed size 0, and an unknown size is written as 0xFFFFFFFF
    // until the data has been read.
    const bool sizeKnown = in.size() >= 0;
    e.compressedSize = stored && sizeKnown ? static_cast<uint32_t>(in.size()) : 0;
    e.uncompressedSize = sizeKnown ? static_cast<uint32_t>(in.size()) : 0xFFFFFFFFu;
    e.externalAttributes = in.attributes();
    e.localHeaderOffset = static_cast<uint32_t>(localOffset);
    e.name = std::move(name);
    e.centralExtra = centralExtra(in.times());
    // Without seeking, this is compared with the final size. Example: a stored stream opened with
    // givenSize 0 had 0 here, so 500 bytes of data end in ZR_NOCHANGE.
    const uint32_t firstCompressedSize = e.compressedSize;

    Record header = localHeader(e);
    header.append(e.name.data(), e.name.size());
    const Record extra = timestampExtra(in.times(), true);
    header.append(extra.data(), extra.size());
    // The header goes out with provisional CRC and sizes. Only its first 30 bytes are rewritten
    // later; the name and extra stay as written.
    if (!put(header.data(), header.size()))
        return ZR_WRITE;

    const uint64_t dataStart = written_;
    bool text = false;
    bool ok = true;
    if (deflated) {
        ok = put(deflated->data.data(), deflated->data.size());
        text = deflated->text;
    } else if (!folder) {
        ok = stored ? copyData(in) : deflateData(in, text);
    }
    // The input is closed before the error checks, so a failed entry still releases its descriptor
    // or inflater.
    in.close();
    // The output's own first error takes precedence over the generic ZR_WRITE.
    if (out_.error() != ZR_OK)
        return out_.error();
    if (!ok)
        return ZR_WRITE;

    // The final values come from what was read and written. For addDeflated, the input reports the
    // given size and CRC.
    e.crc = in.crc();
    e.compressedSize = static_cast<uint32_t>(written_ - dataStart);
    e.uncompressedSize = static_cast<uint32_t>(in.bytesRead());
    // The text bit is set only for deflated entries, from zlib or from the given flag.
    e.internalAttributes = !stored && text ? 1 : 0;
    if (out_.canSeek()) {
        e.flags &= static_cast<uint16_t>(~kFlagDescriptor);
        const Record final = localHeader(e);
        // The seek uses the header's archive-relative position, and afterwards returns to the end
        // so the next entry follows this one.
        if (!out_.seek(localOffset - out_.baseOffset()))
            return ZR_SEEK;
        if (!out_.write(final.data(), final.size()))
            return ZR_WRITE;
        if (!out_.seek(written_))
            return ZR_SEEK;
    } else {
        // Without seeking, a stored entry's header already holds its sizes for good.
        if (stored && firstCompressedSize != e.compressedSize)
            return ZR_NOCHANGE;
        // The descriptor is 16 bytes: its signature, the CRC and both sizes.
        Record descriptor;
        descriptor.u32(kDescriptorSignature);
        checkFields(descriptor, e);
        if (!put(descriptor.data(), descriptor.size()))
            return ZR_WRITE;
    }
    // Only entries written completely join the central directory.
    entries_.push_back(std::move(e));
    return ZR_OK;
}

ZRESULT ZipWriter::writeCentralDirectory()
{
    // The directory is written once; later calls from memory or close return the first result.
    if (centralWritten_)
        return centralResult_;
    centralWritten_ = true;
    const uint64_t start = written_;
    const uint64_t offset = out_.baseOffset() + start;
    // The directory's offset must fit 32 bits; if it does not, nothing more is written, but sizes
    // are still counted.
    bool ok = offset <= kMax32;
    for (const ZipEntry& e : entries_) {
        // After a failed write, each remaining record still adds its size to written_. written_
        // thus ends at the length the complete archive would have, which memory reports.
        const size_t recordSize = kCentralHeaderSize + e.name.size() + kCentralExtraSize;
        if (ok) {
            const Record r = centralHeader(e);
            ok = put(r.data(), r.size());
            if (!ok)
                written_ += recordSize;
        } else {
            written_ += recordSize;
        }
    }
    const size_t count = entries_.size();
    // The entries are no longer needed after this point, and their memory is released.
    entries_.clear();
    entries_.shrink_to_fit();
    if (ok) {
        Record end;
        end.u32(kEndSignature);
        end.u16(0); // this disk
        end.u16(0); // disk where the central directory starts
        // The entries on this disk and in total are the same number, since the archive has one
        // disk.
        end.u16(static_cast<uint32_t>(count % 65536));
        end.u16(static_cast<uint32_t>(count % 65536));
        // These are the directory's size and its offset from the start of the file, base included.
        end.u32(static_cast<uint32_t>(written_ - start));
        end.u32(static_cast<uint32_t>(offset));
        end.u16(0); // comment length
        ok = put(end.data(), end.size());
        if (!ok)
            written_ += end.size();
    }
    centralResult_ = ok ? ZR_OK : ZR_WRITE;
    return centralResult_;
}

ZRESULT ZipWriter::memory(void** block, uint32_t* length)
{
    const ZRESULT central = writeCentralDirectory();
    // Block and length are filled even on failure, and the length is written_ as counted by
    // writeCentralDirectory.
    if (block)
        *block = out_.block();
    if (length)
        *length = static_cast<uint32_t>(written_);
    // For an output that is not memory, ZR_NOTMMAP comes after the directory has already been
    // written.
    if (!out_.isMemory())
        return ZR_NOTMMAP;
    // An incomplete archive is never handed out as a success.
    if (out_.error() != ZR_OK)
        return out_.error();
    return central;
}

ZRESULT ZipWriter::close()
{
    const ZRESULT central = writeCentralDirectory();
    // The output's first error wins, then the directory's result. A failing close is reported only
    // when nothing failed before.
    ZRESULT result = out_.error() != ZR_OK ? out_.error() : central;
    if (!out_.close() && result == ZR_OK)
        result = ZR_WRITE;
    return result;
}
