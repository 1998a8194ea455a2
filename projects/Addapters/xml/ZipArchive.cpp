/*
 * Wraps ZipWriter behind the C-style HZIP handle. ZipCreateOnHandle allocates a writer and a
 * ZipHandle that owns it. Each add call and ZipGetMemory check the handle and forward to the
 * writer. ZipClose forwards close and then deletes both, so the handle is dead after it. Results
 * pass through remember into one process-wide atomic that ZipFormatMessage reads for ZR_RECENT.
 * std::bad_alloc is caught in every call and becomes ZR_NOALLOC.
 */
#include "Addapters/xml/ZipArchive.h"

#include "Addapters/xml/ZipNarrow.h"
#include "Addapters/xml/ZipWriter.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace {

// One per process, overwritten by every call (atomic only so that writers on two threads are no
// data race).
std::atomic<ZRESULT> g_lastResult{ZR_OK};

ZRESULT remember(ZRESULT r)
{
    g_lastResult = r;
    return r;
}

ZRESULT checkHandle(HZIP hz)
{
    if (!hz)
        return ZR_ARGS;
    // A reader handle, or a handle without a writer, gives ZR_ZMODE.
    if (hz->kind != ZIP_HANDLE_WRITER || !hz->writer)
        return ZR_ZMODE;
    return ZR_OK;
}

const char* resultText(ZRESULT code)
{
    switch (code) {
    case ZR_OK: return "Success";
    case ZR_NODUPH: return "Culdn't duplicate handle";
    case ZR_NOFILE: return "Couldn't create/open file";
    case ZR_NOALLOC: return "Failed to allocate memory";
    case ZR_WRITE: return "Error writing to file";
    case ZR_NOTFOUND: return "File not found in the zipfile";
    case ZR_MORE: return "Still more data to unzip";
    case ZR_CORRUPT: return "Zipfile is corrupt or not a zipfile";
    case ZR_READ: return "Error reading file";
    case ZR_ARGS: return "Caller: faulty arguments";
    case ZR_NOTMMAP: return "Caller: can only get memory of a memory zipfile";
    case ZR_MEMSIZE: return "Caller: not enough space allocated for memory zipfile";
    case ZR_FAILED: return "Caller: there was a previous error";
    case ZR_ENDED: return "Caller: additions to the zip have already been ended";
    case ZR_MISSIZE: return "Zip-bug: the anticipated size turned out wrong";
    case ZR_PARTIALUNZ: return "Caller: the file had already been partially unzipped";
    case ZR_ZMODE: return "Caller: mixing creation and opening of zip";
    case ZR_NOTINITED: return "Zip-bug: internal initialisation not completed";
    case ZR_SEEK: return "Zip-bug: trying to seek the unseekable";
    case ZR_NOCHANGE: return "Zip-bug: tried to change mind, but not allowed";
    case ZR_FLATE: return "Zip-bug: an internal error during flation";
    default: return "unknown zip result code";
    }
}

} // namespace

HZIP ZipCreateOnHandle(const void* target, uint32_t size, uint32_t kind)
{
    try {
        auto writer = std::make_unique<ZipWriter>();
        // On failure the unique_ptr frees the writer.
        if (remember(writer->create(target, size, kind)) != ZR_OK)
            return nullptr;
        auto* hz = new ZipHandle{ZIP_HANDLE_WRITER, writer.get()};
        // Ownership is released only after the ZipHandle exists; if that allocation throws, the
        // unique_ptr still frees the writer.
        writer.release();
        return hz;
    } catch (const std::bad_alloc&) {
        remember(ZR_NOALLOC);
        return nullptr;
    }
}

namespace {

// An entry added under `name` by `add(writer, narrow name)`, with the handle and name checks of every add.
template <typename Add>
ZRESULT addNamed(HZIP hz, const char16_t* name, Add add)
{
    if (const ZRESULT r = checkHandle(hz); r != ZR_OK)
        return remember(r);
    try {
        std::string narrow;
        // A name that does not convert within ZipWriter::kMaxConverted gives ZR_ARGS.
        if (!ZipNarrow(name, ZipWriter::kMaxConverted, narrow))
            return ZR_ARGS; // not kept as the last result
        return remember(add(*hz->writer, std::move(narrow)));
    } catch (const std::bad_alloc&) {
        return remember(ZR_NOALLOC);
    }
}

} // namespace

ZRESULT ZipAddEntry(HZIP hz, const char16_t* name, const void* source, uint32_t size, uint32_t kind)
{
    // The lambda captures by reference and runs inside addNamed, before `source` and `size` go out
    // of scope.
    return addNamed(hz, name,
                    [&](ZipWriter& writer, std::string narrow) { return writer.add(std::move(narrow), source, size, kind); });
}

ZRESULT ZipAddDeflatedEntry(HZIP hz, const char16_t* name, const ZipDeflated& deflated)
{
    return addNamed(hz, name,
                    [&](ZipWriter& writer, std::string narrow) { return writer.addDeflated(std::move(narrow), deflated); });
}

ZRESULT ZipAddDeflatedEntryStored(HZIP hz, const char16_t* name, const ZipDeflated& deflated)
{
    return addNamed(hz, name, [&](ZipWriter& writer, std::string narrow) {
        return writer.addDeflatedStored(std::move(narrow), deflated);
    });
}

ZRESULT ZipClose(HZIP hz)
{
    if (const ZRESULT r = checkHandle(hz); r != ZR_OK)
        return remember(r);
    ZRESULT r;
    try {
        // Whatever close returns, the writer and the handle are deleted.
        r = hz->writer->close();
    } catch (const std::bad_alloc&) {
        r = ZR_NOALLOC;
    }
    delete hz->writer;
    delete hz;
    return remember(r);
}

ZRESULT ZipGetMemory(HZIP hz, void** block, uint32_t* length)
{
    // Outputs are cleared first, so every failure leaves a null block and a zero length.
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (const ZRESULT r = checkHandle(hz); r != ZR_OK)
        return remember(r);
    try {
        return remember(hz->writer->memory(block, length));
    } catch (const std::bad_alloc&) {
        return remember(ZR_NOALLOC);
    }
}

uint32_t ZipFormatMessage(ZRESULT code, char* buffer, uint32_t length)
{
    const char* text = resultText(code == ZR_RECENT ? g_lastResult.load() : code);
    const size_t n = std::strlen(text);
    if (buffer && length > 0) {
        // For "Success" (7 bytes) and a length of 4, "Suc" and a NUL are copied and 7 is returned.
        // A result of length or more shows the text was cut.
        const size_t copied = n < length - 1 ? n : length - 1;
        std::memcpy(buffer, text, copied);
        buffer[copied] = '\0';
    }
    return static_cast<uint32_t>(n);
}

// Null counts as a handle here.
bool IsZipHandle(HZIP hz) { return !hz || hz->kind == ZIP_HANDLE_WRITER; }
