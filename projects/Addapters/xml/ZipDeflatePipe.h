// An archive entry deflated while its bytes are still being produced: the producer hands over
// pieces as they come, a worker thread of the pipe's own deflates them (raw deflate at level 8,
// exactly as ZipWriter deflates an entry from memory) while the producer makes the next ones, and
// Finish gives the deflated data with the entry's size, CRC-32 and text flag. At most a few pieces
// wait at any time, so memory stays small whatever the entry's size. The thread is started by the
// first piece and joined by Finish, Abandon or the destructor; nothing else sees it.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <zlib.h>

struct ZipDeflated {
    std::vector<unsigned char> data; // raw deflate
    uint64_t size = 0;               // bytes before deflating
    uint32_t crc = 0;
    bool text = false;               // what deflate judged the data to be
};

class ZipDeflatePipe
{
  public:
    ZipDeflatePipe() = default;
    ZipDeflatePipe(const ZipDeflatePipe&) = delete;
    ZipDeflatePipe& operator=(const ZipDeflatePipe&) = delete;
    ~ZipDeflatePipe() { Abandon(); }

    // Hands a piece to the worker; waits while it is behind. False once deflating failed.
    bool Write(std::vector<char> piece);
    // Deflates the rest and ends the stream; false when deflating failed or ran out of memory.
    bool Finish(ZipDeflated& result);
    // Stops the worker and drops what was deflated; the pipe can start again.
    void Abandon();
    uint64_t Size() const { return m_size; }

  private:
    void Run();
    bool Deflate(const std::vector<char>& piece, bool last);
    void Stop(bool finish);
    void EndDeflater();

    static constexpr size_t kWaitingPieces = 3;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_pieces;
    bool m_finishing = false;
    bool m_abandoned = false;
    bool m_failed = false;
    std::thread m_worker;
    uint64_t m_size = 0; // handed over so far

    // The worker's own while it runs.
    ZipDeflated m_result;
    z_stream m_deflater{};
    bool m_deflaterReady = false;
};
