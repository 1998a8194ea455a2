#include "common/KeepUnreadableFile.h"

#include <string>
#include <system_error>

namespace fs = std::filesystem;

bool KeepUnreadableFile(const fs::path& file, int copies, fs::path* kept)
{
    if (kept) kept->clear();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return true; // gone meanwhile: nothing to keep
    if (!fs::is_regular_file(status)) return false;
    if (fs::file_size(file, ec) == 0 && !ec) return true;
    auto copy = [&file](int age) {
        fs::path path = file;
        path += age == 0 ? std::string(".bad") : ".bad." + std::to_string(age);
        return path;
    };
    fs::remove(copy(copies - 1), ec);
    for (int age = copies - 2; age >= 0; --age)
        if (fs::exists(copy(age), ec)) fs::rename(copy(age), copy(age + 1), ec);
    ec.clear();
    fs::rename(file, copy(0), ec);
    if (ec) return false;
    if (kept) *kept = copy(0);
    return true;
}
