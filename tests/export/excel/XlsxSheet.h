// The first sheet of a saved .xlsx read back from its XML parts: cell texts and styles, column
// widths, row outline levels, hyperlinks and comments with the size of their boxes.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

struct XlsxCell {
    std::string text;
    bool isText = false; // a string cell (shared or inline)
    bool hasFormula = false;
    int style = 0;
};

struct XlsxStyle {
    std::string font;
    double size = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    std::string color; // "FFRRGGBB", empty for automatic
    std::string fill;  // "FFRRGGBB" of a solid fill, empty for none
};

class XlsxSheet
{
  public:
    explicit XlsxSheet(const std::filesystem::path& file);

    bool loaded() const { return m_loaded; }
    std::string title;
    std::map<std::string, XlsxCell> cells;                         // "B2" -> cell
    std::map<int, int> outlineLevels;                              // row (from 1) -> level
    std::map<int, double> columnWidths;                            // column (from 1) -> width in characters
    std::map<std::string, std::string> hyperlinks;                 // cell -> target
    std::map<std::string, std::string> comments;                   // cell -> text
    std::map<std::string, std::pair<double, double>> commentBoxes; // cell -> (width, height) in points

    std::string Text(const std::string& ref) const;
    XlsxStyle StyleOf(const std::string& ref) const;

  private:
    bool m_loaded = false;
    std::map<int, XlsxStyle> m_styles;
};
