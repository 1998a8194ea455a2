// Runs a program of the program folder as a child process, without a shell, and keeps what it
// printed, for tests of command-line tools.
#pragma once
#include <string>
#include <vector>

namespace bn::test {

struct ProgramResult {
    int status = -1; // the exit status; -1 when the program did not run or did not exit normally
    std::string out;
    std::string err;
};

// `program` is a file name in binDir(); `args` follow it.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace bn::test
