#include "platform/xml/ElementNamespaces.h"

#include <gtest/gtest.h>

#include <string>

using bn::xml::ElementNamespaces;

namespace
{

pugi::xml_node byId(const pugi::xml_document& doc, const char* id)
{
    return doc.find_node([&](const pugi::xml_node& n) { return std::string(n.attribute("id").value()) == id; });
}

} // namespace

TEST(ElementNamespaces, ElementsAreToldByTheDeclarationsInScopeWhateverTheirPrefix)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a:root id='root' xmlns:a='urn:a' xmlns='urn:d'>"
                                "<plain id='default'/>"
                                "<b:x id='other' xmlns:b='urn:a'/>"
                                "<a:x id='rebound' xmlns:a='urn:other'><a:y id='inner'/></a:x>"
                                "<a:x id='undeclared' xmlns:a=''/>"
                                "<c:x id='unbound'/>"
                                "<x id='nodefault' xmlns=''><y id='below'/></x>"
                                "<a:x id='after'/>"
                                "</a:root>"));
    const ElementNamespaces ns(doc.document_element());
    const struct {
        const char* id;
        const char* uri;
    } cases[] = {{"root", "urn:a"},      {"default", "urn:d"}, {"other", "urn:a"}, {"rebound", "urn:other"},
                 {"inner", "urn:other"}, {"undeclared", ""},   {"unbound", ""},    {"nodefault", ""},
                 {"below", ""},          {"after", "urn:a"}};
    for (const auto& c : cases)
        EXPECT_EQ(ns.of(byId(doc, c.id)), c.uri) << c.id;

    const pugi::xml_node root = doc.document_element();
    EXPECT_TRUE(ns.is(byId(doc, "other"), "urn:a", "x"));
    EXPECT_FALSE(ns.is(byId(doc, "undeclared"), "", "x")) << "no namespace is never asked for";
    EXPECT_EQ(ns.child(root, "urn:a", "x"), byId(doc, "other"));
    EXPECT_EQ(ns.nextSibling(byId(doc, "other"), "urn:a", "x"), byId(doc, "after"));
    EXPECT_FALSE(ns.child(root, "urn:b", "x"));
}

TEST(ElementNamespaces, OuterBindingsHoldUntilDeclaredAgainAndPinnedOnesMayNotBeBroken)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<a:t id='top' xmlns:c='urn:set-aside'><a:p id='part'/><q:p id='mixed' xmlns:q='urn:a' xmlns:c='urn:x'>"
        "<a:p id='under'/></q:p><a:p id='last' xmlns:d='urn:x'/></a:t>"));
    const ElementNamespaces outer(doc.document_element(), {{"a", "urn:a"}, {"c", "urn:c"}});
    EXPECT_EQ(outer.of(byId(doc, "top")), "urn:a");
    EXPECT_EQ(outer.of(byId(doc, "under")), "urn:a");

    // A writer that adds "c:" elements may not do so inside "mixed", which binds c elsewhere; the
    // root's own declarations it sets aside.
    const ElementNamespaces pinned(doc.document_element(), {{"a", "urn:a"}, {"c", "urn:c"}}, {{"c", "urn:c"}});
    for (const char* id : {"top", "part", "last"})
        EXPECT_EQ(pinned.of(byId(doc, id)), "urn:a") << id;
    for (const char* id : {"mixed", "under"})
        EXPECT_EQ(pinned.of(byId(doc, id)), "") << id;
}

TEST(ElementNamespaces, ADocumentNestedDeeperThanTheStackReachesIsResolved)
{
    constexpr int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a:e xmlns:a='urn:a'>";
    for (int i = 0; i < depth; ++i)
        text += "</a:e>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const ElementNamespaces ns(doc.document_element());
    pugi::xml_node deepest = doc.document_element();
    while (deepest.first_child())
        deepest = deepest.first_child();
    EXPECT_EQ(ns.of(deepest), "urn:a");
}
