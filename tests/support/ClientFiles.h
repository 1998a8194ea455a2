// The files of an automation client that a local server it starts must not inherit: a pipe held
// on a high number without close-on-exec (as a shell leaves its descriptors to the programs it
// runs), and the client's standard output and error, sent to files of their own while servers start.
#pragma once
#include <string>
#include <sys/types.h>

namespace bn::test
{

class ClientFiles
{
  public:
    // The number the pipe's write end is held on, as a shell's descriptor 251 would be.
    static constexpr int kPipeFd = 251;

    ClientFiles();
    ~ClientFiles();
    ClientFiles(const ClientFiles&) = delete;
    ClientFiles& operator=(const ClientFiles&) = delete;

    // Gives this process its standard output and error back; done by the destructor otherwise.
    void restoreStreams();
    // The descriptors of process `pid` that share a file with the client, a line each
    // ("3 -> pipe:[1234]"); empty when there are none.
    std::string heldBy(pid_t pid) const;
    // What process `pid` holds on descriptor `fd`: "/dev/null", a path or "pipe:[1234]".
    static std::string target(pid_t pid, int fd);
    // Closes the pipe's write end and tells whether its reader then sees the end at once (nobody
    // else holds the writer).
    bool pipeEndsWhenClosed();
    // What reached the client's standard error while it was redirected.
    std::string clientErrors() const;

  private:
    int reader_ = -1;
    int savedOut_ = -1, savedErr_ = -1;
    std::string outFile_, errFile_;
};

} // namespace bn::test
