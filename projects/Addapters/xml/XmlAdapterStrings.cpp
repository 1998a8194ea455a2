/*
 * Maps each string id to a fixed UTF-16 literal. The returned views point at string literals, so
 * they stay valid for the whole program.
 */
#include "Addapters/xml/XmlAdapterStrings.h"

std::u16string_view XmlAdapterString(UINT id)
{
    switch (id) {
    case IDS_PROJNAME:
        return u"BNXmlAdapter";
    case IDS_DESCRIPTION:
        return u"XML document adapter";
    case IDS_XML_DOCTYPE:
        return u"XML document";
    case IDS_XML_FILTER:
        return u"XML document (*.xml)";
    case IDS_XML_EXTENSION:
        return u"xml";
    case IDS_SAVE_FAILED:
        return u"Failed to save document.";
    case IDS_OPEN_TARGET_FAILED:
        return u"Failed to open specified file.";
    case IDS_DEFAULT_NAME:
        return u"Default";
    case IDS_BN_DOCTYPE:
        return u"BN document";
    case IDS_BN_FILTER:
        return u"BN document (*.bn)";
    case IDS_BN_EXTENSION:
        return u"bn";
    case IDS_BNP_DOCTYPE:
        return u"BNP document";
    case IDS_BNP_FILTER:
        return u"BNP document (*.bnp)";
    case IDS_BNP_EXTENSION:
        return u"bnp";
    // Ids outside the enum, such as 105, give an empty view.
    default:
        return {};
    }
}
