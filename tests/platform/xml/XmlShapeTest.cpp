// Weighing XML before it is parsed: nodes and depth counted across pieces split anywhere, markup
// that holds no elements (comments, CDATA, quoted values, processing instructions) skipped, and the
// limits refused the moment they are passed.
#include "platform/xml/XmlShape.h"

#include <gtest/gtest.h>
#include <string>

using bn::xml::XmlShape;

namespace
{

XmlShape weigh(const std::string& text, XmlShape::Limits limits, size_t piece)
{
    XmlShape shape(limits);
    for (size_t at = 0; at < text.size(); at += piece)
        if (!shape.feed(text.data() + at, std::min(piece, text.size() - at))) break;
    return shape;
}

TEST(XmlShape, CountsNodesAndDepthWhereverThePiecesSplit)
{
    const std::string text = "<?xml version=\"1.0\"?><a x=\"<b>\" y='/>'><!-- <c/> --><b/>text<c><![CDATA[<d>]]></c>"
                             "<?pi <e/>?>  </a>";
    for (size_t piece : {size_t(1), size_t(2), size_t(7), text.size()}) {
        SCOPED_TRACE(piece);
        const XmlShape shape = weigh(text, {100, 10}, piece);
        EXPECT_EQ(shape.excess(), XmlShape::Excess::None);
        // a, its two attributes, b, "text", c, the CDATA section.
        EXPECT_EQ(shape.nodes(), 7u);
        EXPECT_EQ(shape.deepest(), 2u);
    }
}

TEST(XmlShape, RefusesPastEachLimit)
{
    std::string many = "<r>";
    for (int i = 0; i < 50; ++i)
        many += "<e/>";
    many += "</r>";
    std::string deep;
    for (int i = 0; i < 50; ++i)
        deep += "<e>";
    struct Case {
        const char* what;
        std::string text;
        XmlShape::Limits limits;
        XmlShape::Excess excess;
    } cases[] = {
        {"many elements", many, {50, 10}, XmlShape::Excess::Nodes},
        {"just enough", many, {51, 2}, XmlShape::Excess::None},
        {"deep", deep, {1000, 49}, XmlShape::Excess::Depth},
        {"attributes count", "<e a='1' b='2' c='3'/>", {3, 1}, XmlShape::Excess::Nodes},
        {"document type", "<!DOCTYPE e><e/>", {10, 10}, XmlShape::Excess::Declaration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(weigh(c.text, c.limits, 3).excess(), c.excess);
    }
}

} // namespace
