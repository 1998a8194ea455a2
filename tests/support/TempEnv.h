// A private home for a test process: HOME, every XDG folder and the registry store point into a
// fresh temporary folder, so tests never touch the user's settings and can run in parallel.
#pragma once
#include <string>
#include <vector>

namespace bn::test {
// The temporary root made for this process (created by the test main).
const std::string& tempRoot();
// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR, XDG_DOCUMENTS_DIR
// BN_REGISTRY_DIR and BN_MACHINE_REGISTRY_DIR into `root` and creates those folders.
void pointEnvironmentAt(const std::string& root);
// A new empty folder below the temporary root.
std::string makeTempDir(const std::string& hint);
// The program folder (build/bin), where components and programs are built.
std::string binDir();
// tests/data in the source tree.
std::string testDataDir();
// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
// The names in a folder, hidden ones too, sorted.
std::vector<std::string> filesIn(const std::string& dir);
} // namespace bn::test
