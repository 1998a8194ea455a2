// The word-processor stand-in's document: paragraphs of runs (text, page breaks, pictures, links)
// with their paragraph style, tables, the document's styles, tables of contents, and the insertion point
// where typing goes.
#pragma once
#include "platform/com/Types.h"

#include <QByteArray>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bn::standins::word
{

constexpr LONG wdColorAutomatic = LONG(0xFF000000);
constexpr LONG wdUnderlineNone = 0;
constexpr LONG wdUnderlineSingle = 1;
constexpr LONG wdStyleTypeParagraph = 1;
constexpr LONG wdPageBreak = 7;
constexpr LONG wdStory = 6;
constexpr LONG wdOutlineLevelBodyText = 10;

// Character formatting; what is not set comes from the paragraph's style.
struct RunFormat {
    std::optional<std::u16string> font;
    std::optional<double> size; // points
    std::optional<bool> bold, italic, strike;
    std::optional<LONG> underline;   // wdUnderline...
    std::optional<uint32_t> color;   // 0x00BBGGRR
    std::optional<uint32_t> shading; // background, 0x00BBGGRR
    LONG texture = 0;
    LONG shadingForeground = wdColorAutomatic;
};

struct Picture {
    QByteArray bytes;          // the file's bytes
    std::string type;          // "png" or "jpeg"
    int width = 0, height = 0; // pixels at 96 dots per inch
};

struct Run {
    enum class Kind { Text, LineBreak, PageBreak, Picture };
    Kind kind = Kind::Text;
    std::u16string text;
    RunFormat format;
    std::shared_ptr<const Picture> picture;
    std::u16string link; // the target of the hyperlink the run is part of ("#name" within the document)
};

struct Table;

enum class Alignment { Left, Center, Right, Justify };

struct Paragraph {
    std::u16string style = u"Normal";
    Alignment alignment = Alignment::Left;
    int indent = 0;    // left indent in twips
    int firstLine = 0; // the first line's indent from there, in twips (below 0: hanging)
    std::vector<Run> runs;
    std::shared_ptr<const Table> table; // a table standing in the paragraph's place; it has no runs then
};

struct TableCell {
    std::vector<Paragraph> paragraphs;
    int columnSpan = 1;
    enum class Merge { None, First, Continued } verticalMerge = Merge::None; // cells merged down
    std::optional<uint32_t> fill; // 0x00BBGGRR
};

struct Table {
    int columns = 0;
    std::vector<std::vector<TableCell>> rows; // a cell spanning columns is one cell of its row
};

struct StyleDefinition {
    std::u16string name;
    LONG outlineLevel = wdOutlineLevelBodyText;
    RunFormat format;
    // The id of a style that came with the document's template (whose styles part keeps its
    // definition); empty for a style made here.
    std::string templateId;
};

struct TableOfContentsField {
    size_t beforeParagraph = 0;
    LONG upper = 1, lower = 9;
    bool useHeadingStyles = true;
    bool hyperlinks = false;
    std::u16string addedStyles; // "Style;level;Style;level"
};

class WordDocument
{
  public:
    WordDocument();

    std::u16string title;
    std::filesystem::path file;                           // where it was saved when the application was made visible
    std::vector<Paragraph> paragraphs;                    // never empty
    std::vector<std::shared_ptr<StyleDefinition>> styles; // "Normal" first
    std::vector<TableOfContentsField> tablesOfContents;
    RunFormat typing; // the format of what is typed next
    // The template's styles part, whose defaults and other styles the saved document keeps; empty
    // for a document made without a template.
    std::string templateStyles;

    std::shared_ptr<StyleDefinition> findStyle(std::u16string_view name) const;
    // The style's outline level, as a table of contents sees it (1..9, or 10 for body text).
    LONG outlineLevelOf(const Paragraph& paragraph) const;

    // Editing at the insertion point. A new paragraph takes the alignment and indent of the one it
    // is split from.
    void typeText(std::u16string_view text);
    void typeParagraph();
    void insertRun(Run run);
    // Inserts paragraphs: the first continues the paragraph at the insertion point, the others
    // follow it, and the insertion point ends after the last one's runs.
    void insertParagraphs(std::vector<Paragraph> inserted);
    // Gives the paragraph at the insertion point `style`, in place of its own alignment and indent.
    void setParagraphStyle(const std::u16string& style);
    void home();
    void paragraphStart() { m_run = 0; }
    Paragraph& currentParagraph() { return paragraphs[m_paragraph]; }

    // The paragraph holding character `position` (each paragraph's mark counts as one character).
    size_t paragraphAt(LONG position) const;
    LONG length() const;

  private:
    size_t m_paragraph = 0; // the insertion point: before run m_run of paragraph m_paragraph
    size_t m_run = 0;
};

} // namespace bn::standins::word
