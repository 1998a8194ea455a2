#include "Addapters/qdx/QDXAdapterStrings.h"

std::u16string_view QDXAdapterString(UINT id)
{
    switch (id) {
    case IDS_PROJNAME:
        return u"BNQDXAdapter";
    case IDS_DESCRIPTION:
        return u"QDX document adapter";
    case IDS_QDX_DOCTYPE:
        return u"QDX document";
    case IDS_QDX_FILTER:
        return u"QDX document (*.qdx)";
    case IDS_QDX_EXTENSION:
        return u"qdx";
    case IDS_DEFAULT_NAME:
        return u"Default";
    case IDS_IMPORT_ONLY:
        return u"QDX documents can only be imported. Save the map as a BNP, BN or XML document.";
    case IDS_UNREADABLE:
        return u"The file cannot be read.";
    case IDS_TOO_LARGE:
        return u"The file is too large for a QDX document.";
    case IDS_NOT_XML:
        return u"The file is not a QDX document: it is not well-formed XML.";
    case IDS_BAD_ENCODING:
        return u"The file is not a QDX document: it is not well-formed XML, as it holds bytes that are no "
               u"characters of its encoding.";
    case IDS_TOO_DEEP:
        return u"The document's topics are nested too deeply.";
    case IDS_TOO_MANY_TOPICS:
        return u"The document holds more topics than the map can take.";
    default:
        return {};
    }
}
