// Writing one entry of a zip archive that a stand-in saves (a .docx part, a map's Document.xml or an
// attachment), deflated, with zip64 sizes when the entry needs them.
#pragma once
#include <cstddef>
#include <string>
#include <zip.h>

namespace bn::standins
{

bool addZipEntry(zipFile zip, const std::string& name, const void* data, size_t size);

} // namespace bn::standins
