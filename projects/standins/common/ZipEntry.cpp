#include "standins/common/ZipEntry.h"

#include <algorithm>

namespace bn::standins
{

bool addZipEntry(zipFile zip, const std::string& name, const void* data, size_t size)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, size > 0xFFFFFFFFu) != ZIP_OK)
        return false;
    bool ok = true;
    // One write takes at most 4 GiB - 1.
    for (size_t done = 0; ok && done < size;) {
        const unsigned part = unsigned(std::min<size_t>(size - done, size_t(1) << 30));
        ok = zipWriteInFileInZip(zip, static_cast<const char*>(data) + done, part) == ZIP_OK;
        done += part;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

} // namespace bn::standins
