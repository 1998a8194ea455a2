/*
 * Reads a saved .docx back through pugixml: the body's paragraphs and their runs, the style table,
 * the media parts, the core title and whether fields update on opening. The paragraph queries scan
 * the runs, and On decides whether a run property is switched on.
 */
#include "DocxDocument.h"

#include "support/OfficeExportFixture.h"

using bn::test::ReadPackageXml;

namespace
{

// An absent element is off, and one without w:val is on, as with <w:b/>. A w:val of "0", "false"
// or "none" switches it off, so <w:u w:val="none"/> reads as no underline.
bool On(const pugi::xml_node& node)
{
    if (!node) return false;
    const std::string value = node.attribute("w:val").as_string("1");
    return value != "0" && value != "false" && value != "none";
}

} // namespace

std::string DocxParagraph::Text() const
{
    std::string text;
    for (const DocxRun& r : runs)
        text += r.text;
    return text;
}

// The flag is a pointer to one of DocxRun's bool members, such as &DocxRun::picture.
bool DocxParagraph::Has(bool DocxRun::*flag) const
{
    for (const DocxRun& r : runs)
        if (r.*flag) return true;
    return false;
}

// Matches a run's fldChar type, such as "begin" or "end".
bool DocxParagraph::HasField(const std::string& mark) const
{
    for (const DocxRun& r : runs)
        if (r.field == mark) return true;
    return false;
}

DocxDocument::DocxDocument(const std::filesystem::path& file)
{
    const pugi::xml_document document = ReadPackageXml(file, "word/document.xml");
    const pugi::xml_node body = document.child("w:document").child("w:body");
    loaded = bool(body);
    // Only paragraphs directly in the body are read, so paragraphs inside tables are not listed.
    for (pugi::xml_node p : body.children("w:p")) {
        DocxParagraph paragraph;
        paragraph.style = p.child("w:pPr").child("w:pStyle").attribute("w:val").as_string();
        // Only runs directly in the paragraph are read, and of each run only its first w:t.
        for (pugi::xml_node r : p.children("w:r")) {
            DocxRun run;
            const pugi::xml_node pr = r.child("w:rPr");
            run.font = pr.child("w:rFonts").attribute("w:ascii").as_string();
            run.color = pr.child("w:color").attribute("w:val").as_string();
            run.shading = pr.child("w:shd").attribute("w:fill").as_string();
            run.halfPoints = pr.child("w:sz").attribute("w:val").as_int();
            run.bold = On(pr.child("w:b"));
            run.italic = On(pr.child("w:i"));
            run.underline = On(pr.child("w:u"));
            run.strike = On(pr.child("w:strike"));
            run.text = r.child("w:t").text().get();
            // A break counts only when its type is "page".
            run.pageBreak = std::string(r.child("w:br").attribute("w:type").as_string()) == "page";
            run.picture = bool(r.child("w:drawing"));
            run.field = r.child("w:fldChar").attribute("w:fldCharType").as_string();
            run.instruction = r.child("w:instrText").text().get();
            paragraph.runs.push_back(run);
        }
        paragraphs.push_back(paragraph);
    }
    const pugi::xml_document styleDocument = ReadPackageXml(file, "word/styles.xml");
    for (pugi::xml_node s : styleDocument.child("w:styles").children("w:style")) {
        DocxStyle style;
        const pugi::xml_node level = s.child("w:pPr").child("w:outlineLvl");
        if (level) style.outlineLevel = level.attribute("w:val").as_int();
        style.halfPoints = s.child("w:rPr").child("w:sz").attribute("w:val").as_int();
        styles[s.attribute("w:styleId").as_string()] = style;
    }
    for (const std::string& part : bn::test::PackageParts(file))
        if (part.rfind("word/media/", 0) == 0) media.push_back(part);
    title = ReadPackageXml(file, "docProps/core.xml").child("cp:coreProperties").child("dc:title").text().get();
    updateFields = On(ReadPackageXml(file, "word/settings.xml").child("w:settings").child("w:updateFields"));
}
