// A saved .docx read back: its paragraphs in order (with the fields, breaks and pictures among
// their runs), its styles and its title.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct DocxRun {
    std::string text;
    std::string font, color, shading; // shading: the fill "RRGGBB"
    int halfPoints = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    bool pageBreak = false, picture = false;
    std::string field;       // "begin", "separate", "end" for a field mark
    std::string instruction; // a field's code
};

struct DocxParagraph {
    std::string style;
    std::vector<DocxRun> runs;
    std::string Text() const; // the text of its runs
    bool Has(bool DocxRun::*flag) const;
    bool HasField(const std::string& mark) const;
};

struct DocxStyle {
    int outlineLevel = -1; // w:outlineLvl, -1 without
    int halfPoints = 0;
};

class DocxDocument
{
  public:
    explicit DocxDocument(const std::filesystem::path& file);

    bool loaded = false;
    std::string title;
    std::vector<DocxParagraph> paragraphs;
    std::map<std::string, DocxStyle> styles; // by style id
    std::vector<std::string> media;          // the picture parts
    bool updateFields = false;
};
