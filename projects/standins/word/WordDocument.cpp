/*
 * Holds the document as a list of paragraphs plus an insertion point (m_paragraph, m_run) that
 * sits before a run, and edits it by inserting runs and splitting paragraphs there. typeText turns
 * input into text runs, line breaks and new paragraphs through insertRun and typeParagraph, and
 * insertParagraphs splices in paragraphs and tables with the same two calls. Positions count the
 * UTF-16 units of each text run, one for any other run and one for each paragraph mark;
 * paragraphAt and length share this count through runLength. The constructor creates one empty
 * paragraph and a "Normal" style, so index 0 is valid before anything is typed.
 */
#include "standins/word/WordDocument.h"

namespace bn::standins::word
{

namespace
{

LONG runLength(const Run& run)
{
    // A surrogate pair counts two; line breaks, page breaks and pictures count one each.
    return run.kind == Run::Kind::Text ? LONG(run.text.size()) : 1;
}

} // namespace

WordDocument::WordDocument() : paragraphs(1)
{
    auto normal = std::make_shared<StyleDefinition>();
    normal->name = u"Normal";
    normal->format.font = u"Times New Roman";
    normal->format.size = 12;
    styles.push_back(std::move(normal));
}

std::shared_ptr<StyleDefinition> WordDocument::findStyle(std::u16string_view name) const
{
    for (const auto& style : styles)
        if (style->name == name) return style;
    return nullptr;
}

LONG WordDocument::outlineLevelOf(const Paragraph& paragraph) const
{
    const auto style = findStyle(paragraph.style);
    return style ? style->outlineLevel : wdOutlineLevelBodyText;
}

void WordDocument::insertRun(Run run)
{
    auto& runs = paragraphs[m_paragraph].runs;
    // Inserting before run m_run and then advancing leaves the insertion point after the new run,
    // so successive calls keep their order.
    runs.insert(runs.begin() + std::ptrdiff_t(m_run), std::move(run));
    ++m_run;
}

void WordDocument::typeText(std::u16string_view text)
{
    std::u16string pending;
    // Consecutive ordinary characters gather into one run in the current typing format; flush runs
    // before each break so text stays on the correct side of it.
    auto flush = [&] {
        if (pending.empty()) return;
        Run run;
        run.text = std::move(pending);
        run.format = typing;
        insertRun(std::move(run));
        pending.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            flush();
            typeParagraph();
            // A CR followed by LF makes one paragraph, while a lone CR or a lone LF makes one
            // each: "a\r\nb" gives "a" and "b" in two paragraphs.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\v') {
            flush();
            Run br;
            br.kind = Run::Kind::LineBreak;
            br.format = typing;
            insertRun(std::move(br));
        } else {
            pending += c;
        }
    }
    flush();
}

void WordDocument::typeParagraph()
{
    Paragraph& current = paragraphs[m_paragraph];
    Paragraph next;
    next.style = current.style;
    next.alignment = current.alignment;
    next.indent = current.indent;
    next.firstLine = current.firstLine;
    // The runs after the insertion point move to the new paragraph, and a split at run 0 leaves
    // the current paragraph with no runs; a table is not copied to the new paragraph.
    next.runs.assign(current.runs.begin() + std::ptrdiff_t(m_run), current.runs.end());
    current.runs.erase(current.runs.begin() + std::ptrdiff_t(m_run), current.runs.end());
    paragraphs.insert(paragraphs.begin() + std::ptrdiff_t(m_paragraph + 1), std::move(next));
    ++m_paragraph;
    m_run = 0;
}

void WordDocument::insertParagraphs(std::vector<Paragraph> inserted)
{
    // Example: with [text A, table T, text B] inserted at run 2 of P, A's runs go into P, P then
    // splits so its tail goes to a new paragraph Q, T goes between P and Q, and B's runs go at Q's
    // start, before P's tail.
    bool afterTable = false; // the insertion point starts the paragraph after a table just inserted
    for (size_t i = 0; i < inserted.size(); ++i) {
        if (inserted[i].table) {
            // A table stands between the paragraph's text before the insertion point and after it.
            if (m_run > 0) typeParagraph();
            // The current paragraph moves one index on, so the increment keeps m_paragraph on it.
            paragraphs.insert(paragraphs.begin() + std::ptrdiff_t(m_paragraph), std::move(inserted[i]));
            ++m_paragraph;
            afterTable = true;
            continue;
        }
        // After a table the insertion point already starts a paragraph, so no split is needed.
        if (i > 0 && !afterTable) typeParagraph();
        // The first paragraph keeps the style of the paragraph it continues, but its alignment and
        // indents are still overwritten below.
        if (i > 0) paragraphs[m_paragraph].style = inserted[i].style;
        afterTable = false;
        paragraphs[m_paragraph].alignment = inserted[i].alignment;
        paragraphs[m_paragraph].indent = inserted[i].indent;
        paragraphs[m_paragraph].firstLine = inserted[i].firstLine;
        for (Run& run : inserted[i].runs)
            insertRun(std::move(run));
    }
}

void WordDocument::setParagraphStyle(const std::u16string& style)
{
    Paragraph& paragraph = paragraphs[m_paragraph];
    paragraph.style = style;
    // The style's own look replaces what was set for the paragraph and for typing: a heading that
    // follows a right-aligned or indented note paragraph is no longer aligned or indented so.
    paragraph.alignment = Alignment::Left;
    paragraph.indent = 0;
    paragraph.firstLine = 0;
    typing = RunFormat();
}

void WordDocument::home()
{
    m_paragraph = 0;
    m_run = 0;
}

// Example: paragraphs "ab" and "c" cover 0..2 and 3..4, so 2 (the first mark) gives 0 and 3 gives
// 1; a negative position gives 0 and any position past the end gives the last paragraph.
size_t WordDocument::paragraphAt(LONG position) const
{
    LONG start = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        LONG length = 1;
        for (const Run& run : paragraphs[i].runs)
            length += runLength(run);
        if (position < start + length) return i;
        start += length;
    }
    return paragraphs.size() - 1;
}

// Uses the same count as paragraphAt, so a document with one empty paragraph has length 1.
LONG WordDocument::length() const
{
    LONG length = 0;
    for (const Paragraph& p : paragraphs) {
        length += 1;
        for (const Run& run : p.runs)
            length += runLength(run);
    }
    return length;
}

} // namespace bn::standins::word
