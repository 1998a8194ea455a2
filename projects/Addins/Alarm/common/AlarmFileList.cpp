#include "Addins/Alarm/common/AlarmFileList.h"

#include "common/AppendChildElement.h"
#include "platform/com/Bstr.h"
#include "common/SetNodeAttribute.h"
#include "platform/win/Folders.h"
#include "platform/win/SaveFile.h"
#include "platform/xml/Dom.h"

#include <cerrno>
#include <sstream>
#include <system_error>

namespace
{

std::vector<std::u16string> PathsOf(const pugi::xml_document& doc)
{
    std::vector<std::u16string> paths;
    for (const pugi::xml_node child : doc.document_element().children()) {
        if (child.type() != pugi::node_element) continue;
        const pugi::xml_attribute first = child.first_attribute();
        if (!first || first.next_attribute()) continue;
        paths.push_back(bn::com::utf8ToUtf16(first.value()));
    }
    return paths;
}

} // namespace

std::filesystem::path AlarmFileList::FilePath()
{
    const std::filesystem::path folder = bn::win::appDataFolder() / "Belltower";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / "AlarmFiles.xml";
}

std::vector<std::u16string> AlarmFileList::Read(const std::filesystem::path& file)
{
    pugi::xml_document doc;
    if (!bn::xml::loadRegularFile(doc, file.string())) return {};
    return PathsOf(doc);
}

std::vector<std::u16string> AlarmFileList::Parse(const void* data, size_t size)
{
    pugi::xml_document doc;
    if (!bn::xml::load(doc, data, size)) return {};
    return PathsOf(doc);
}

std::string AlarmFileList::Format(const std::vector<std::u16string>& paths)
{
    pugi::xml_document doc;
    const pugi::xml_node root = AppendChildElement(doc, u"File");
    for (const std::u16string& path : paths)
        SetNodeAttribute(AppendChildElement(root, u"File"), u"FilePath", path);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

int AlarmFileList::Write(const std::filesystem::path& file, const std::vector<std::u16string>& paths)
{
    const std::string bytes = Format(paths);
    return bn::win::SaveFile::write(file.string(), bytes.data(), bytes.size(), 0600);
}
