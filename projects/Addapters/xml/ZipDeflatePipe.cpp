/*
 * Deflates an entry's data on a worker thread while the producer keeps writing. Write queues
 * pieces under m_mutex, starts the worker on the first non-empty piece, and blocks while
 * kWaitingPieces are queued. Run takes the pieces one at a time and feeds them to zlib. Finish
 * lets the worker drain the queue and end the stream, or deflates an empty stream itself when no
 * piece came, then hands over the raw DEFLATE bytes with their CRC-32, size and text flag. Finish
 * and Abandon both reset the pipe for another entry, and m_changed signals in both directions.
 */
#include "Addapters/xml/ZipDeflatePipe.h"
#include "Addapters/xml/ZipDeflatedSize.h"

#include <zlib.h>

#include <new>

namespace
{

// The output grows in 64 KiB steps.
constexpr size_t kOutputPiece = size_t(1) << 16;

} // namespace

bool ZipDeflatePipe::Write(std::vector<char> piece)
{
    std::unique_lock lock(m_mutex);
    // After a failure every Write returns false until Finish or Abandon resets m_failed.
    if (m_failed) return false;
    if (piece.empty()) return true;
    if (!m_worker.joinable()) {
        // The entry's result and the stop flags are reset before the new worker reads them.
        m_result = {};
        m_finishing = m_abandoned = false;
        try {
            m_worker = std::thread(&ZipDeflatePipe::Run, this);
        } catch (const std::system_error&) {
            m_failed = true;
            return false;
        }
    }
    // Back-pressure: the producer waits for room, and a worker failure also wakes it.
    m_changed.wait(lock, [this] { return m_pieces.size() < kWaitingPieces || m_failed; });
    if (m_failed) return false;
    m_size += piece.size();
    m_pieces.push_back(std::move(piece));
    m_changed.notify_all();
    return true;
}

void ZipDeflatePipe::Stop(bool finish)
{
    {
        std::lock_guard lock(m_mutex);
        // The flags are set under the lock, so Run's wait predicate sees them.
        if (finish)
            m_finishing = true;
        else
            m_abandoned = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

bool ZipDeflatePipe::Finish(ZipDeflated& result)
{
    // With a worker running, it drains the queue and ends the stream itself.
    if (m_worker.joinable()) {
        Stop(true);
    } else if (!m_failed) {
        // Nothing was handed over: an empty entry still needs its stream end.
        m_result = {};
        if (!Deflate({}, true)) m_failed = true;
        EndDeflater();
    }
    // The result is taken before the reset below clears m_failed.
    const bool ok = !m_failed;
    result = std::move(m_result);
    m_result = {};
    m_pieces.clear();
    m_failed = false;
    m_size = 0;
    return ok;
}

void ZipDeflatePipe::Abandon()
{
    Stop(false);
    m_pieces.clear();
    m_result = {};
    m_failed = false;
    m_size = 0;
}

void ZipDeflatePipe::Run()
{
    for (;;) {
        std::vector<char> piece;
        bool last = false;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_pieces.empty() || m_finishing || m_abandoned; });
            // Abandoning leaves any queued pieces unprocessed.
            if (m_abandoned) break;
            if (!m_pieces.empty()) {
                piece = std::move(m_pieces.front());
                m_pieces.pop_front();
            }
            // With two pieces queued at Finish, the first is deflated with last false and the
            // second with last true. If the worker has caught up, an empty piece with last true
            // ends the stream.
            last = m_pieces.empty() && m_finishing;
        }
        // Wakes a producer waiting for room in the queue.
        m_changed.notify_all();
        if (!Deflate(piece, last)) {
            std::lock_guard lock(m_mutex);
            m_failed = true;
            m_changed.notify_all();
            break;
        }
        if (last) break;
    }
    EndDeflater();
}

bool ZipDeflatePipe::Deflate(const std::vector<char>& piece, bool last)
{
    if (!m_deflaterReady) {
        // Negative window bits: raw DEFLATE data, as the archive stores it.
        m_deflater = {};
        // kZipDeflateLevel with memory level 8 and the default strategy.
        if (deflateInit2(&m_deflater, kZipDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        m_deflaterReady = true;
    }
    z_stream& z = m_deflater;
    // An empty piece (the stream's end when the worker has caught up) has no buffer, and crc32_z
    // answers a null buffer with the initial CRC: the entry's CRC would be lost.
    if (!piece.empty())
        m_result.crc = uint32_t(crc32_z(m_result.crc, reinterpret_cast<const Bytef*>(piece.data()), piece.size()));
    m_result.size += piece.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = uInt(piece.size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    try {
        // Repeats while the output piece was filled completely or, on the last call, until
        // Z_STREAM_END.
        do {
            const size_t used = m_result.data.size();
            m_result.data.resize(used + kOutputPiece);
            z.next_out = m_result.data.data() + used;
            z.avail_out = uInt(kOutputPiece);
            rc = deflate(&z, flush);
            // Shrinks the buffer to the bytes deflate actually produced.
            m_result.data.resize(used + kOutputPiece - z.avail_out);
            if (rc == Z_STREAM_ERROR) return false;
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (last) m_result.text = z.data_type == Z_TEXT;
    return true;
}

void ZipDeflatePipe::EndDeflater()
{
    // Frees zlib's state; the flag makes a second call harmless.
    if (m_deflaterReady) deflateEnd(&m_deflater);
    m_deflaterReady = false;
}
