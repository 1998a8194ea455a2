// Opening a document or address with the desktop's default application, and starting a program.
#pragma once
#include "platform/com/Types.h"

#include <string>
#include <vector>

namespace bn::win {

// Runs `xdg-open target` (or the command named by BN_SHELL_OPEN) directly, never through a shell, so
// the target is always exactly one argument whatever characters it holds. The program runs detached
// in its own session and leaves no zombie behind; its standard streams go to /dev/null, so an
// opener's complaints never reach the terminal. True when the program was started and did not end
// with a failure within two seconds (an opener that cannot open the target, or that takes no
// arguments beyond it, ends at once with a non-zero status); an empty target, one holding NUL, or a
// command that cannot be found or run gives false.
BN_COM_API bool shellOpen(const std::string& target);
// The same with `arguments` after the target, each its own argument as it stands; one holding NUL
// gives false.
BN_COM_API bool shellOpen(const std::string& target, const std::vector<std::string>& arguments);
// Starts the program at the full path `program` with `arguments` (each its own argument, no shell),
// detached in its own session like the opener above. False when it is no executable file or could
// not be started.
BN_COM_API bool startDetached(const std::string& program, const std::vector<std::string>& arguments = {});
// The same with `name` as the program's argument zero.
BN_COM_API bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& name);

} // namespace bn::win
