#include "Brennic/core/CParams.h"

#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/LanguageTranslator.h"
#include "common/KeepUnreadableFile.h"
#include "common/ParamsFile.h"
#include "common/RegistrySwitch.h"
#include "common/TextToBool.h"
#include "common/TextToULong.h"
#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"
#include "platform/win/SaveFile.h"
#include "platform/xml/Dom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <pugixml.hpp>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Numbers never pass through the process locale.

// The decimal integer at the start of the text after blanks and tabs, 0 when there is none; a number
// beyond 32 bits gives the nearest limit.
LONG LeadingInteger(std::string_view text)
{
    LONG value = 0;
    TextToULong(bn::com::utf8ToUtf16(text).c_str(), &value);
    return value;
}

// TextToBool over the file's UTF-8 text: "1"/"true" and "0"/"false" exactly; else the value stays.
bool ReadBool(std::string_view text, LONG* value)
{
    return TextToBool(bn::com::utf8ToUtf16(text).c_str(), value);
}

std::string IntegerText(LONG value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

constexpr const char* kLevelNames[CParams::LevelCount] = {"Level1", "Level2", "Level3", "LevelALL", "LevelNoteALL"};

std::u16string toUtf16(const char* text) { return bn::com::utf8ToUtf16(text ? text : ""); }
std::string toUtf8(std::u16string_view text) { return bn::com::utf16ToUtf8(text); }

// An element's name without its prefix.
std::string_view localName(const pugi::xml_node& node)
{
    std::string_view name = node.name();
    if (const size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name;
}

// The text of an attribute; an attribute the element does not have reads as empty.
std::string_view attributeText(const pugi::xml_node& node, const char* name)
{
    return node.attribute(name).value();
}

FontLevel defaultLevel(const char16_t* face, LONG size, VARIANT_BOOL bold)
{
    FontLevel level;
    level.FontName = face;
    level.FontSize = size;
    level.FontBold = bold;
    return level;
}

void readFontLevel(const pugi::xml_node& element, FontLevel& level)
{
    // Alpha and the two texts have fixed values when missing; the five other fields keep what the
    // level had, as the program always writes them.
    FontLevel read = level;
    read.FontAlpha = 255;
    read.FontName.clear();
    read.TopicName.clear();
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        const std::string_view text = attribute.value();
        if (name == "TopicName")
            read.TopicName = toUtf16(attribute.value());
        else if (name == "FontName")
            read.FontName = toUtf16(attribute.value());
        else if (name == "FontAlpha")
            read.FontAlpha = LeadingInteger(text);
        else if (name == "FontSize")
            read.FontSize = LeadingInteger(text);
        else if (name == "FontBackground")
            read.FontBackground = static_cast<COLORREF>(LeadingInteger(text));
        else if (name == "FontForeground")
            read.FontForeground = static_cast<COLORREF>(LeadingInteger(text));
        else if (name == "FontBold")
            read.FontBold = static_cast<VARIANT_BOOL>(static_cast<uint16_t>(LeadingInteger(text)));
        else if (name == "FontItalic")
            read.FontItalic = static_cast<VARIANT_BOOL>(static_cast<uint16_t>(LeadingInteger(text)));
    }
    level = std::move(read);
}

void readFonts(const pugi::xml_node& fonts, CParams& params)
{
    for (const pugi::xml_node& element : fonts.children()) {
        if (element.type() != pugi::node_element)
            continue;
        const std::string_view name = localName(element);
        for (int i = 0; i < CParams::LevelCount; ++i) {
            if (name == kLevelNames[i]) {
                readFontLevel(element, params.FontLevels[i]);
                break;
            }
        }
        // An element with another name names no level and is skipped.
    }
}

void readColumns(const pugi::xml_node& columns, CParams& params)
{
    params.Columns.clear();
    for (const pugi::xml_node& element : columns.children()) {
        if (element.type() != pugi::node_element)
            continue;
        TreeColumn column;
        column.caption = toUtf16(element.attribute("Caption").value());
        column.width = LeadingInteger(attributeText(element, "SizeCol"));
        ReadBool(attributeText(element, "Visible"), &column.visible);
        // A width of 0 means no stored layout; a negative one would turn the column inside out.
        if (column.width <= 0)
            continue;
        params.Columns.push_back(std::move(column));
    }
}

// The document folder when the file names none: "My Brennic Maps" in the user's documents,
// created when missing.
std::u16string defaultDocumentLocation()
{
    const fs::path folder = bn::win::documentsFolder() / "My Brennic Maps";
    bn::win::makeUserFolder(folder);
    return toUtf16(folder.c_str());
}

void readRoot(const pugi::xml_node& root, CParams& params)
{
    const std::string_view enumTasks = attributeText(root, "EnumTasks");
    const std::string_view tabletMode = attributeText(root, "TabletMode");
    params.Language = toUtf16(root.attribute("Language").value());
    params.Dictionary = toUtf16(root.attribute("Dictionary").value());
    // The stored folder is read back, so a folder chosen on the options page lasts.
    params.DocumentLocation = toUtf16(root.attribute("DocumentLocation").value());

    const std::string_view enableAutosave = attributeText(root, "EnableAutosave");
    const std::string_view enableSpellChecking = attributeText(root, "EnableSpellChecking");
    const std::string_view autosaveMinutes = attributeText(root, "AutosaveMinutes");
    if (!enableAutosave.empty())
        ReadBool(enableAutosave, &params.EnableAutosave);
    if (!enableSpellChecking.empty())
        ReadBool(enableSpellChecking, &params.EnableSpellChecking);
    if (!autosaveMinutes.empty())
        params.AutosaveMinutes = LeadingInteger(autosaveMinutes);
    params.AutosaveMinutes = CParams::ClampAutosaveMinutes(params.AutosaveMinutes);

    if (params.Language.empty())
        params.Language = u"English";
    if (params.Dictionary.empty())
        params.Dictionary = u"English";
    ReadBool(enumTasks, &params.EnumTasks);
    ReadBool(tabletMode, &params.TabletMode);

    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view name = localName(child);
        if (name == "Fonts")
            readFonts(child, params);
        else if (name == "ColumnsInfo")
            readColumns(child, params);  // a second one replaces what the first gave
    }
}

const char* flagText(LONG value) { return value == 1 ? "1" : "0"; }

void setAttribute(pugi::xml_node& element, const char* name, std::u16string_view text)
{
    element.append_attribute(name).set_value(toUtf8(text).c_str());
}

void setAttribute(pugi::xml_node& element, const char* name, LONG value)
{
    element.append_attribute(name).set_value(IntegerText(value).c_str());
}

void writeLevel(pugi::xml_node& element, const FontLevel& level)
{
    setAttribute(element, "FontName", level.FontName);
    setAttribute(element, "FontAlpha", level.FontAlpha);
    setAttribute(element, "FontSize", level.FontSize);
    setAttribute(element, "FontBackground", static_cast<LONG>(level.FontBackground));
    setAttribute(element, "FontForeground", static_cast<LONG>(level.FontForeground));
    setAttribute(element, "FontBold", level.FontBold);
    setAttribute(element, "FontItalic", level.FontItalic);
    setAttribute(element, "TopicName", level.TopicName);
}

// Collects the serialised document in memory, so that the file is written in one piece.
struct StringWriter final : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace

CParams::CParams()
{
    // SyncFont stays 1 when it cannot be read; SyncOnlyOneMap is on only when it says so.
    if (const auto syncFont = ReadRegistrySwitch(kBrennicKey, u"SyncFont"))
        SyncFont = IsRegistrySwitchTrue(syncFont) ? 1 : 0;
    SyncOnlyOneMap = IsRegistrySwitchTrue(ReadRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap")) ? 1 : 0;

    FontLevels[Level1] = defaultLevel(u"Arial", -16, VARIANT_TRUE);
    FontLevels[Level2] = defaultLevel(u"Arial", -14, VARIANT_FALSE);
    FontLevels[Level3] = defaultLevel(u"Tahoma", -12, VARIANT_FALSE);
    FontLevels[LevelALL] = defaultLevel(u"Tahoma", -10, VARIANT_FALSE);
    FontLevels[LevelNoteALL] = defaultLevel(u"Arial", -12, VARIANT_FALSE);
}

CParams::~CParams() = default;

fs::path CParams::FilePath()
{
    return ParamsFilePath(bn::win::appDataFolder());
}

LONG CParams::ClampAutosaveMinutes(LONG minutes)
{
    return std::clamp(minutes, MinAutosaveMinutes, MaxAutosaveMinutes);
}

void CParams::Load()
{
    LoadFile();
    // Without a folder of its own (the first start, a file that names none) the file dialogs start
    // in the user's folder for maps, not wherever the program was started from.
    if (DocumentLocation.empty()) DocumentLocation = defaultDocumentLocation();
    if (DocumentLocation.empty()) DocumentLocation = toUtf16(bn::win::programFolder().c_str());
}

void CParams::LoadFile()
{
    const fs::path file = FilePath();
    if (file.empty())
        return;
    m_fileUnparsable = false;
    m_document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = bn::xml::loadRegularFile(*m_document, file.string());
    if (!result) {
        // A file that is not there or cannot be read is left alone; one that was read but is not
        // well-formed XML is kept aside at the next Save rather than overwritten.
        m_fileUnparsable = result.status != pugi::status_file_not_found && result.status != pugi::status_io_error &&
                           result.status != pugi::status_out_of_memory;
        return;
    }
    // The root is the document element: an XML declaration or a comment before it changes nothing.
    readRoot(m_document->document_element(), *this);
}

void CParams::Save()
{
    const fs::path file = FilePath();
    if (file.empty())
        return;
    m_document = std::make_unique<pugi::xml_document>();

    pugi::xml_node root = m_document->append_child("Root");
    // Every element lives in the namespace "Parameters"; the children inherit the default namespace.
    root.append_attribute("xmlns").set_value("Parameters");
    pugi::xml_node fonts = root.append_child("Fonts");
    for (int i = 0; i < LevelCount; ++i) {
        pugi::xml_node level = fonts.append_child(kLevelNames[i]);
        writeLevel(level, FontLevels[i]);
    }
    root.append_attribute("EnumTasks").set_value(flagText(EnumTasks));
    root.append_attribute("TabletMode").set_value(flagText(TabletMode));
    setAttribute(root, "Language", Language);
    setAttribute(root, "Dictionary", Dictionary);
    setAttribute(root, "DocumentLocation", DocumentLocation);
    root.append_attribute("EnableAutosave").set_value(flagText(EnableAutosave));
    root.append_attribute("EnableSpellChecking").set_value(flagText(EnableSpellChecking));
    setAttribute(root, "AutosaveMinutes", ClampAutosaveMinutes(AutosaveMinutes));
    pugi::xml_node columns = root.append_child("ColumnsInfo");
    if (TreeCtrl) {
        for (const TreeColumn& column : TreeCtrl->TreeColumns()) {
            pugi::xml_node element = columns.append_child("Column");
            setAttribute(element, "Caption", column.caption);
            setAttribute(element, "SizeCol", column.width);
            element.append_attribute("Visible").set_value(flagText(column.visible));
        }
    }

    // UTF-8 without a declaration: the first node of the file is the root element.
    StringWriter writer;
    m_document->save(writer, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);

    bn::win::makeUserFolder(file.parent_path());
    if (m_fileUnparsable) {
        if (!KeepUnreadableFile(file))
            return;  // never overwrite a file the user may still want back
        m_fileUnparsable = false;
    }
    bn::win::SaveFile::write(file.string(), writer.text.data(), writer.text.size());
}

bool CParams::KeepUnreadableFile(const fs::path& file)
{
    fs::path kept;
    if (!::KeepUnreadableFile(file, KeptUnreadableCopies, &kept))
        return false;
    if (!kept.empty())
        std::cerr << "Brennic: the settings file " << file.string() << " could not be read; it was kept as "
                  << kept.string() << "\n";
    return true;
}

void CParams::LoadLevelNames(const LanguageTranslator& translator)
{
    if (!FontLevels[Level1].TopicName.empty())
        return;
    static constexpr const char16_t* keys[LevelCount] = {u"sLevel1Name", u"sLevel2Name", u"sLevel3Name",
                                                         u"sLevel4Name", u""};
    for (int i = 0; i < LevelCount; ++i)
        FontLevels[i].TopicName = translator.TranslateString(keys[i]);
}

LONG CParams::GetLevelAlpha(LONG depth) const
{
    return FontLevels[std::clamp<LONG>(depth, Level1, LevelALL)].FontAlpha;
}

TaskFont CParams::CreateLevelFont(LONG depth) const
{
    const FontLevel& level = FontLevels[std::clamp<LONG>(depth, Level1, LevelALL)];
    TaskFont font;
    font.faceName = level.FontName;
    // Points to pixels, rounded half away from zero: -16 points are -21 pixels at 96 dots per inch.
    // A size from the file too large for 32 bits gives -1, as the platform's MulDiv does.
    const double pixels =
        std::round(static_cast<double>(level.FontSize) * ModelHook<IScreenInfo>::Get().LogPixelsY() / 72.0);
    font.height = pixels >= INT32_MIN && pixels <= INT32_MAX ? static_cast<LONG>(pixels) : -1;
    font.weight = level.FontBold == VARIANT_TRUE ? TaskFont::Bold : TaskFont::Normal;
    font.italic = level.FontItalic != 0 ? 1 : 0;
    return font;
}
