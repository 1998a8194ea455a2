// A topic element as the map editor's automation gives it, for the tests of the adapters' XML editors.
#pragma once

#include "platform/com/Bstr.h"

#include <string>
#include <string_view>

namespace bn::test::topicxml
{

// The OId of {00112233-4455-6677-8899-AABBCCDDEEFF}, and a topic element's start tag naming it.
inline const std::u16string kOid = u"MyIRAFVEd2aImaq7zN3u/w==";
inline const std::u16string kGuid = u"{00112233-4455-6677-8899-AABBCCDDEEFF}";
inline const std::u16string kStart = u"<ap:Topic OId=\"" + kOid +
                                     u"\" xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
                                     u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\"";

inline std::u16string topic(std::u16string_view inner)
{
    return kStart + u">" + std::u16string(inner) + u"</ap:Topic>";
}

inline std::string utf8(std::u16string_view text) { return bn::com::utf16ToUtf8(text); }

// The ways a map may name MindManager's namespaces: `app`, `core` and `xsi` are the prefixes of its
// application and core namespaces and of the schema instance one, with their colon ("" for the
// default namespace), `declarations` what a topic element of it declares.
struct NamespaceForm {
    const char* what;
    std::u16string app, core, xsi, declarations;
};
inline const NamespaceForm kNamespaceForms[] = {
    {"ap and cor", u"ap:", u"cor:", u"xsi:",
     u" xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
     u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
     u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""},
    {"the default namespace", u"", u"cor:", u"xsi:",
     u" xmlns=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
     u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
     u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""},
    {"ap and cor swapped", u"cor:", u"ap:", u"xsi:",
     u" xmlns:cor=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
     u"xmlns:ap=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
     u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""},
    {"prefixes of its own", u"mm:", u"c:", u"i:",
     u" xmlns:mm=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
     u"xmlns:c=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
     u"xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\""},
};

// `xml`, written with "ap:" and "cor:" element names and "xsi:" attribute names, with the form's
// prefixes in their place.
inline std::u16string inForm(const NamespaceForm& form, std::u16string_view xml)
{
    std::u16string out;
    for (size_t i = 0; i < xml.size();) {
        const std::u16string_view rest = xml.substr(i);
        const size_t slash = rest.starts_with(u"</") ? 2 : rest.starts_with(u"<") ? 1 : 0;
        if (slash && rest.substr(slash).starts_with(u"ap:")) {
            out += rest.substr(0, slash);
            out += form.app;
            i += slash + 3;
        } else if (slash && rest.substr(slash).starts_with(u"cor:")) {
            out += rest.substr(0, slash);
            out += form.core;
            i += slash + 4;
        } else if (rest.starts_with(u" xsi:")) {
            out += u" " + form.xsi;
            i += 5;
        } else {
            out += xml[i++];
        }
    }
    return out;
}

// A topic element of the form holding `inner` (written as for inForm).
inline std::u16string topicInForm(const NamespaceForm& form, std::u16string_view inner)
{
    return u"<" + form.app + u"Topic OId=\"" + kOid + u"\"" + form.declarations + u">" + inForm(form, inner) + u"</" +
           form.app + u"Topic>";
}

// A map's Document.xml in the form: its central topic "Centre" (OId `centralOid`) holding `inner`
// (written as for inForm).
inline std::string mapInForm(const NamespaceForm& form, std::u16string_view centralOid, std::u16string_view inner)
{
    return utf8(inForm(form, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ap:Map" + form.declarations +
                                 u"><ap:OneTopic><ap:Topic OId=\"" + std::u16string(centralOid) +
                                 u"\"><ap:Text PlainText=\"Centre\"/>" + std::u16string(inner) +
                                 u"</ap:Topic></ap:OneTopic></ap:Map>"));
}

} // namespace bn::test::topicxml
