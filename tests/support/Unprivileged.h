// File permissions only hold for a user without root's privileges, and the tests may run as root.
// runUnprivileged runs a check in a child process whose user is an ordinary one: the tests' own user
// when that is not root, else "nobody" (65534), to whom the folders named are handed over first.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace bn::test {

// Runs `check` in a child process as an unprivileged user and returns what it returned: empty when
// everything held, else a description of what failed. `folders` (with everything in them) are given
// to that user, and their parents made passable.
std::string runUnprivileged(const std::vector<std::string>& folders, const std::function<std::string()>& check);

} // namespace bn::test
