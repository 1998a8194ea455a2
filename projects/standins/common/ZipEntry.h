// Writing one entry of a zip archive that a stand-in saves (a .docx part, a map's Document.xml or an
// attachment), deflated, with zip64 sizes when the entry needs them and the time of the save as its
// date; or an entry copied from an archive that was read, as it was stored.
#pragma once
#include "platform/zip/ZipReader.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <zip.h>

namespace bn::standins
{

bool addZipEntry(zipFile zip, const std::string& name, const void* data, size_t size, const std::string& comment = {});
// The packed bytes, sizes, CRC-32, date, attributes, extra fields and comment as they were stored.
bool addStoredEntry(zipFile zip, const zip::StoredEntry& entry);
// The same under another name and comment.
bool addStoredEntry(zipFile zip, const zip::StoredEntry& entry, const std::string& name, const std::string& comment);
// A zip entry's date (MS-DOS form: 1980 to 2107, two-second steps) for a point in local time.
uint32_t dosDate(std::time_t time);

} // namespace bn::standins
