/*
 * Exports a map into a new word processor document through the application's automation
 * interfaces. CBNWordExport keeps the started application, and ExportToWord builds a WordWriter
 * for a single export. Run adds the document (from a template when asked), takes the active
 * window's selection and defines heading styles. It then walks the topic tree depth first, typing
 * each written topic at the selection as a heading followed by its notes. Pictures and rich text
 * are passed through temporary files in m_files, each removed after its insert. A table of
 * contents is added at the document's start at the end, and the progress bar is hidden before the
 * application is shown.
 */
#include "export/word/CBNWordExport.h"

#include "common/OfficeExport.h"
#include "export/word/ContentFiles.h"
#include "export/word/SevenBitRtf.h"
#include "platform/com/ComVariant.h"
#include "platform/com/DispatchDriver.h"
#include "typelib/Brennic.h"
#include "typelib/Word.h"

#include <algorithm>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using bn::com::CComVariant;

namespace
{

constexpr LONG wdStyleTypeParagraph = 1;
constexpr LONG wdPageBreak = 7;
constexpr LONG wdStory = 6;
constexpr LONG wdUnderlineSingle = 1;
// Used as the pattern colour, so that only the background colour shows in the shading.
constexpr LONG wdColorAutomatic = LONG(0xFF000000);
// Dispatch id of the application's Visible property, handed to ShowApplication.
constexpr DISPID dispVisible = 23;
// The heading styles made in the document, by level from 1: outline level and size in points.
constexpr int kHeadingLevels = 6;
// Index 0 is level 1. Sizes fall from 24 to 14 points, two apart.
constexpr float kHeadingSizes[kHeadingLevels] = {24, 22, 20, 18, 16, 14};
constexpr float kNormalSize = 14;

std::u16string HeadingStyle(int level)
{
    // The tree level counts from 0, so level 0 gets HeadStyle1, and level 5 and every deeper level
    // get HeadStyle6.
    return u"HeadStyle" + std::u16string(1, char16_t(u'0' + std::min(level + 1, kHeadingLevels)));
}

// One export: the document's selection and the options it was asked for.
class WordWriter
{
  public:
    // The application and the data are borrowed, not owned. Both must outlive the writer, which
    // lives only inside ExportToWord.
    WordWriter(_Application* app, IDocumentData* data, bool enumerate, bool onlySelected)
        : m_app(app), m_data(data), m_enumerate(enumerate), m_onlySelected(onlySelected)
    {
    }

    HRESULT Run(bool tableOfContents, const std::u16string& templatePath);

  private:
    void AddStyles(_Document* document);
    HRESULT WriteTopicList(ITaskList* list, int level, const std::u16string& prefix);
    HRESULT WriteTopic(ITask* task, int level, const std::u16string& number);
    HRESULT WriteCaption(ITask* task, const std::u16string& number);
    HRESULT WriteNotes(ITask* task);
    HRESULT InsertPicture(LONG bitmap, bool& inserted);

    _Application* m_app;
    IDocumentData* m_data;
    bool m_enumerate, m_onlySelected;
    // Set by Run from the active window. Every write types at this insertion point, so the text
    // appears in the order it is written.
    CComPtr<Selection> m_selection;
    ContentFiles m_files;
};

void WordWriter::AddStyles(_Document* document)
{
    CComPtr<Styles> styles;
    // Without a style collection the document keeps the styles it has, and the export goes on.
    if (FAILED(document->get_Styles(&styles)) || !styles) return;
    CComVariant paragraph(wdStyleTypeParagraph);
    for (int level = 1; level <= kHeadingLevels; ++level) {
        CComPtr<Style> style;
        CComBSTR name(HeadingStyle(level - 1));
        if (FAILED(styles->Add(name, &paragraph, &style)) || !style) {
            // A document that has the first of them (from its template) keeps its own set.
            if (level == 1) break;
            // Any other failed level is skipped on its own; the remaining levels are still added.
            continue;
        }
        CComPtr<ParagraphFormat> format;
        CComPtr<Font> font;
        if (SUCCEEDED(style->get_ParagraphFormat(&format)) && format) format->put_OutlineLevel(level);
        if (SUCCEEDED(style->get_Font(&font)) && font) font->put_Size(kHeadingSizes[level - 1]);
    }
    CComPtr<Style> normal;
    CComPtr<Font> font;
    // When Add fails, for example because the document already has a Normal style, that style's
    // size stays as it is.
    if (SUCCEEDED(styles->Add(CComBSTR(u"Normal"), &paragraph, &normal)) && normal &&
        SUCCEEDED(normal->get_Font(&font)) && font)
        font->put_Size(kNormalSize);
}

HRESULT WordWriter::WriteTopicList(ITaskList* list, int level, const std::u16string& prefix)
{
    LONG count = 0;
    HRESULT hr = list->get_Count(&count);
    // The loop stops at the first failure, and the last call's HRESULT is the result.
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        // Every topic has its number in the whole map, whether it is written or not.
        const std::u16string number = m_enumerate ? bn::common::TopicNumber(prefix, level, i) : std::u16string();
        CComPtr<ITask> task;
        CComPtr<ITaskList> subtasks;
        VARIANT_BOOL selected = VARIANT_FALSE;
        hr = list->get_Tasks(i, &task);
        // A missing topic counts as a failure, so nothing below uses a null pointer.
        if (SUCCEEDED(hr) && !task) hr = E_FAIL;
        if (SUCCEEDED(hr)) hr = task->get_IsTaskSelected(&selected);
        // With onlySelected, an unselected topic is skipped, but its subtopics are still visited
        // and written at their own level.
        if (SUCCEEDED(hr) && (!m_onlySelected || selected != VARIANT_FALSE)) hr = WriteTopic(task, level, number);
        if (SUCCEEDED(hr)) hr = task->get_Subtasks(&subtasks);
        // The progress moves once for every topic visited, written or not, matching the count that
        // Run passed to ShowProgress.
        if (SUCCEEDED(hr)) m_data->ProgressNextTask();
        if (SUCCEEDED(hr) && subtasks) hr = WriteTopicList(subtasks, level + 1, number);
    }
    return hr;
}

HRESULT WordWriter::WriteTopic(ITask* task, int level, const std::u16string& number)
{
    // The heading style is set before typing, so the caption takes it. TypeParagraph then ends the
    // heading, and the notes start a new paragraph.
    HRESULT hr = m_selection->put_Style(CComVariant(HeadingStyle(level)));
    if (SUCCEEDED(hr)) hr = WriteCaption(task, number);
    if (SUCCEEDED(hr)) hr = m_selection->TypeParagraph();
    if (SUCCEEDED(hr)) hr = WriteNotes(task);
    return hr;
}

HRESULT WordWriter::WriteCaption(ITask* task, const std::u16string& number)
{
    CComBSTR face;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE, strike = VARIANT_FALSE;
    // A topic without a font of its own answers S_FALSE and keeps the heading style's font.
    HRESULT hr = task->GetFont(&face, &height, &back, &fore, &bold, &italic, &underline);
    if (FAILED(hr)) return hr;
    const bool hasFont = hr == S_OK;
    // The back colour from GetFont is replaced by the one with alpha. It is read whether or not
    // the topic has a font of its own.
    hr = task->get_BackColorWithAlpha(&back);
    if (SUCCEEDED(hr) && hasFont) hr = task->get_StrikeOut(&strike);
    CComPtr<Font> font;
    if (SUCCEEDED(hr)) hr = m_selection->get_Font(&font);
    if (SUCCEEDED(hr) && !font) hr = E_FAIL;
    if (FAILED(hr)) return hr;
    if (hasFont) {
        hr = font->put_Name(face);
        if (SUCCEEDED(hr) && height > 0) hr = font->put_Size(float(height));
    }
    // Bold, italic, strike-through and underline are cleared before the number is typed, so the
    // number stays plain. The topic's own styling is applied only afterwards, to the name. The
    // number does take the topic's face and size.
    if (SUCCEEDED(hr)) hr = font->put_Bold(0);
    if (SUCCEEDED(hr)) hr = font->put_Italic(0);
    if (SUCCEEDED(hr)) hr = font->put_StrikeThrough(0);
    if (SUCCEEDED(hr)) hr = font->put_Underline(0);
    // The number is followed by a blank, for example "1.2 ".
    if (SUCCEEDED(hr) && !number.empty()) hr = m_selection->TypeText(CComBSTR(number + u" "));
    if (FAILED(hr)) return hr;

    VARIANT_BOOL ink = VARIANT_FALSE;
    LONG bitmap = 0;
    hr = task->get_IsTabletTask(&ink);
    // Only ink topics have a bitmap handle, and 0 means there is no picture to insert.
    if (SUCCEEDED(hr) && ink != VARIANT_FALSE) hr = task->get_TabletBitmapHandle(&bitmap);
    bool inserted = false;
    if (SUCCEEDED(hr) && bitmap) hr = InsertPicture(bitmap, inserted);
    // An ink caption without a picture (no ink platform drew it) is written as its text.
    if (FAILED(hr) || inserted) return hr;

    CComPtr<Shading> shading;
    CComBSTR name;
    // The colour and the styles are applied only when the topic has its own font. Otherwise the
    // heading style decides them.
    if (hasFont) {
        hr = font->put_Bold(bold != VARIANT_FALSE ? -1 : 0);
        if (SUCCEEDED(hr)) hr = font->put_Italic(italic != VARIANT_FALSE ? -1 : 0);
        if (SUCCEEDED(hr)) hr = font->put_Underline(underline != VARIANT_FALSE ? wdUnderlineSingle : 0);
        if (SUCCEEDED(hr)) hr = font->put_StrikeThrough(strike != VARIANT_FALSE ? -1 : 0);
        if (SUCCEEDED(hr)) hr = font->put_Color(fore);
    }
    if (SUCCEEDED(hr)) hr = m_selection->get_Shading(&shading);
    if (SUCCEEDED(hr) && !shading) hr = E_FAIL;
    // With no texture and an automatic pattern colour, the shading is the plain background colour.
    // It is set for every topic.
    if (SUCCEEDED(hr)) hr = shading->put_Texture(0);
    if (SUCCEEDED(hr)) hr = shading->put_ForegroundPatternColor(wdColorAutomatic);
    if (SUCCEEDED(hr)) hr = shading->put_BackgroundPatternColor(back);
    if (SUCCEEDED(hr)) hr = task->get_Name(&name);
    // Settings made on the selection apply to text typed after them, so the shading and styling
    // reach the name but not the number.
    if (SUCCEEDED(hr)) hr = m_selection->TypeText(name);
    return hr;
}

// Ink first, then the rich text, each in a paragraph of its own in the style "Normal".
HRESULT WordWriter::WriteNotes(ITask* task)
{
    CComPtr<ITaskNote> note;
    CComBSTR rtf, ink;
    HRESULT hr = task->get_Note(&note);
    // A topic without a note writes nothing more and returns the call's result.
    if (FAILED(hr) || !note) return hr;
    hr = note->get_Notes(&rtf);
    if (SUCCEEDED(hr)) hr = note->get_TabletDataNotes(&ink);
    if (SUCCEEDED(hr)) hr = m_selection->put_Style(CComVariant(u"Normal"));
    // The ink picture is written only when the note has tablet data. It gets its own paragraph
    // only when it was actually inserted.
    if (SUCCEEDED(hr) && ink.Length()) {
        LONG bitmap = 0;
        bool inserted = false;
        hr = note->get_TabletNotesBitmapHandle(&bitmap);
        if (SUCCEEDED(hr) && bitmap) hr = InsertPicture(bitmap, inserted);
        if (SUCCEEDED(hr) && inserted) hr = m_selection->TypeParagraph();
    }
    if (SUCCEEDED(hr) && rtf.Length()) {
        std::string path;
        // The rich text reaches the document through a temporary .rtf file. The file is removed
        // straight after the insert, whether the insert succeeded or not.
        hr = m_files.Write(".rtf", SevenBitRtf(rtf.view()), path);
        if (SUCCEEDED(hr)) {
            CComVariant missing = bn::com::missing();
            hr = m_selection->InsertFile(CComBSTR(path), &missing, &missing, &missing, &missing);
            m_files.Remove(path);
        }
        if (SUCCEEDED(hr)) hr = m_selection->TypeParagraph();
    }
    return hr;
}

HRESULT WordWriter::InsertPicture(LONG bitmap, bool& inserted)
{
    inserted = false;
    std::string path;
    HRESULT hr = m_files.WriteBitmap(bitmap, path);
    // The caller then finds inserted false and goes on without the picture.
    if (hr == S_FALSE) return S_OK; // no picture behind the handle
    CComPtr<InlineShapes> shapes;
    CComPtr<InlineShape> shape;
    if (SUCCEEDED(hr)) hr = m_selection->get_InlineShapes(&shapes);
    if (SUCCEEDED(hr) && !shapes) hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        // The picture is embedded, not linked, so removing the file afterwards keeps it in the
        // document.
        CComVariant no(false), yes(true), missing = bn::com::missing();
        hr = shapes->AddPicture(CComBSTR(path), &no, &yes, &missing, &shape);
    }
    // A written file is removed even when adding the picture failed.
    if (!path.empty()) m_files.Remove(path);
    inserted = SUCCEEDED(hr);
    return hr;
}

HRESULT WordWriter::Run(bool tableOfContents, const std::u16string& templatePath)
{
    CComPtr<Documents> documents;
    CComPtr<_Document> document;
    CComPtr<Window> window;
    HRESULT hr = m_app->get_Documents(&documents);
    if (SUCCEEDED(hr) && !documents) hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        // Without a template the path passed to Add is an empty string.
        CComVariant path(templatePath), missing = bn::com::missing();
        hr = documents->Add(&path, &missing, &document);
    }
    if (SUCCEEDED(hr) && !document) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = document->Activate();
    if (SUCCEEDED(hr)) hr = document->get_ActiveWindow(&window);
    if (SUCCEEDED(hr) && !window) hr = E_FAIL;
    // The window's caption names the file the document is shown from.
    if (SUCCEEDED(hr)) hr = window->put_Caption(CComBSTR(bn::common::MapName(m_data)));
    if (SUCCEEDED(hr)) hr = window->get_Selection(&m_selection);
    if (SUCCEEDED(hr) && !m_selection) hr = E_FAIL;
    CComPtr<ITaskTree> tree;
    CComPtr<ITaskList> roots;
    LONG count = 0;
    if (SUCCEEDED(hr)) hr = m_data->get_TaskTree(&tree);
    if (SUCCEEDED(hr) && !tree) hr = E_FAIL;
    // The total topic count sets the length of the progress bar.
    if (SUCCEEDED(hr)) hr = tree->get_CountTasks(&count);
    if (SUCCEEDED(hr)) hr = tree->get_RootTasks(&roots);
    if (SUCCEEDED(hr) && !roots) hr = E_FAIL;
    if (FAILED(hr)) return hr;
    hr = m_files.Open();
    if (FAILED(hr)) return hr;

    // The progress bar is shown only after every setup step has succeeded, so the early returns
    // above never leave it showing.
    m_data->ShowProgress(count);
    // Failures in the style setup are not reported. Writing goes on with whatever styles the
    // document has.
    AddStyles(document);
    if (tableOfContents) {
        // The page break comes first, so the table of contents, inserted later at position 0, sits
        // on a page in front of the topics.
        CComVariant pageBreak(wdPageBreak);
        hr = m_selection->InsertBreak(&pageBreak);
    }
    if (SUCCEEDED(hr)) hr = WriteTopicList(roots, 0, std::u16string());
    if (SUCCEEDED(hr) && tableOfContents) {
        CComPtr<Range> start;
        CComPtr<TablesOfContents> tables;
        CComPtr<TableOfContents> table;
        CComVariant zero(LONG(0));
        hr = document->Range(&zero, &zero, &start);
        if (SUCCEEDED(hr)) hr = document->get_TablesOfContents(&tables);
        if (SUCCEEDED(hr) && !tables) hr = E_FAIL;
        if (SUCCEEDED(hr)) {
            CComVariant yes(true), upper(LONG{1}), lower(LONG{kHeadingLevels}), missing = bn::com::missing();
            // The added styles pair each heading style with its level, so HeadStyle1 topics form
            // the top level and HeadStyle6 topics the sixth.
            CComVariant added(u"HeadStyle1;1;HeadStyle2;2;HeadStyle3;3;HeadStyle4;4;HeadStyle5;5;HeadStyle6;6");
            // The arguments ask for heading styles, levels 1 to 6, these added styles and
            // hyperlinked entries.
            hr = tables->Add(start, &yes, &upper, &lower, &missing, &missing, &missing, &missing, &added, &yes, &table);
        }
    }
    if (SUCCEEDED(hr)) {
        CComVariant story(wdStory), missing = bn::com::missing();
        LONG moved = 0;
        // Moves the selection to the start of the story, so the document is shown from its top.
        hr = m_selection->HomeKey(&story, &missing, &moved);
    }
    // The progress bar is hidden both on success and on a failure that happens after it was shown.
    m_data->HideProgress();
    if (SUCCEEDED(hr)) hr = bn::common::ShowApplication(m_app, dispVisible);
    return hr;
}

} // namespace

CBNWordExport::CBNWordExport() = default;

// The copy shares the same application reference.
CBNWordExport& CBNWordExport::operator=(const CBNWordExport& other)
{
    m_pWord = other.m_pWord;
    return *this;
}

bool CBNWordExport::InitWord()
{
    // Only the version-8 program id is tried.
    m_pWord = bn::common::StartLocalServer(u"Word.Application.8");
    return bool(m_pWord);
}

bool CBNWordExport::ExportToWord(IDocumentData* data, int enumerate, int tableOfContents, int useTemplate,
                                 bn::com::CComBSTR templatePath, int onlySelected)
{
    CComPtr<_Application> app;
    // Returns false when there is no data, no started application, or no application interface.
    if (!data || !m_pWord || FAILED(m_pWord->QueryInterface(IID__Application, reinterpret_cast<void**>(&app))))
        return false;
    WordWriter writer(app, data, enumerate != 0, onlySelected != 0);
    // The template path is ignored when useTemplate is 0.
    const std::u16string path = useTemplate ? std::u16string(templatePath.view()) : std::u16string();
    return SUCCEEDED(writer.Run(tableOfContents != 0, path));
}

void CBNWordExport::Done()
{
    // Releases the reference. A later export needs InitWord again.
    m_pWord = nullptr;
}
