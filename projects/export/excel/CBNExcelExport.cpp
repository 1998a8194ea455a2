#include "export/excel/CBNExcelExport.h"

#include "common/OfficeExport.h"
#include "export/excel/ExcelColumns.h"
#include "export/excel/ExportTexts.h"
#include "platform/com/DispatchDriver.h"
#include "typelib/Brennic.h"
#include "typelib/Excel.h"

#include <span>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using bn::com::CComVariant;
using bn::com::missing;
using namespace excelexport;

namespace
{

// A text cell: the apostrophe in front tells the application to take what follows as text, so a
// name beginning with "=" or a date never turns into a formula or a number.
std::u16string AsText(std::u16string_view text)
{
    return u"'" + std::u16string(text);
}

// One export: the sheet being written and the options it was asked for.
class ExcelWriter
{
  public:
    ExcelWriter(_Application* app, IDocumentData* data, bool enumerate, bool notesAsComment, bool outline,
                bool onlySelected)
        : m_app(app), m_data(data), m_columns(Columns::For(enumerate)), m_enumerate(enumerate),
          m_notesAsComment(notesAsComment), m_outline(outline), m_onlySelected(onlySelected)
    {
    }

    HRESULT Run();

  private:
    HRESULT RangeOf(const std::u16string& first, const std::u16string& last, CComPtr<IDispatch>& range);
    HRESULT CellOf(int column, LONG row, CComPtr<IDispatch>& range);
    HRESULT WriteCell(int column, LONG row, const std::u16string& text, bool bold, IDispatch** range = nullptr);
    HRESULT SetColumnWidths();
    HRESULT WriteHeader();
    HRESULT WriteTaskList(ITaskList* list, int level, const std::u16string& prefix);
    HRESULT WriteTask(ITask* task, int level, const std::u16string& number);
    HRESULT ApplyTopicFont(IDispatch* cell, ITask* task);
    HRESULT AddNotesComment(IDispatch* cell, const std::u16string& notes);
    HRESULT AddHyperlink(int column, LONG row, ITask* task);

    _Application* m_app;
    IDocumentData* m_data;
    Columns m_columns;
    bool m_enumerate, m_notesAsComment, m_outline, m_onlySelected;
    LONG m_row = 1;
};

std::u16string CellName(int column, LONG row)
{
    std::u16string name(1, char16_t(64 + column));
    for (char c : std::to_string(row))
        name += char16_t(c);
    return name;
}

HRESULT ExcelWriter::RangeOf(const std::u16string& first, const std::u16string& last, CComPtr<IDispatch>& range)
{
    CComPtr<Range> r;
    HRESULT hr = m_app->get_Range(CComVariant(first), CComVariant(last), &r);
    if (SUCCEEDED(hr) && !r) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = r->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&range));
    return hr;
}

HRESULT ExcelWriter::CellOf(int column, LONG row, CComPtr<IDispatch>& range)
{
    const std::u16string name = CellName(column, row);
    return RangeOf(name, name, range);
}

HRESULT ExcelWriter::WriteCell(int column, LONG row, const std::u16string& text, bool bold, IDispatch** range)
{
    CComPtr<IDispatch> cell, font;
    HRESULT hr = CellOf(column, row, cell);
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(cell, dispContent, CComVariant(text));
    if (SUCCEEDED(hr)) hr = bn::com::getObject(cell, dispFont, &font);
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(font, dispBold, CComVariant(bold));
    if (SUCCEEDED(hr) && range) *range = cell.Detach();
    return hr;
}

HRESULT ExcelWriter::SetColumnWidths()
{
    struct Width {
        const char16_t* first;
        const char16_t* last;
        double width;
    };
    static const Width numbered[] = {{u"A1", u"A1", 12}, {u"B1", u"B1", 50}, {u"C1", u"I1", 13}, {u"J1", u"J1", 60}};
    static const Width plain[] = {{u"A1", u"A1", 50}, {u"B1", u"H1", 13}, {u"I1", u"I1", 80}};
    for (const Width& w : m_enumerate ? std::span<const Width>(numbered) : std::span<const Width>(plain)) {
        CComPtr<IDispatch> range;
        HRESULT hr = RangeOf(w.first, w.last, range);
        if (SUCCEEDED(hr)) hr = bn::com::putProperty(range, dispColumnWidth, CComVariant(w.width));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ExcelWriter::WriteHeader()
{
    const struct {
        int column;
        const char16_t* text;
        bool written;
    } header[] = {
        {m_columns.number, u"\u2116", m_enumerate},     {m_columns.name, u"Topic name", true},
        {m_columns.start, u"Start date", true},         {m_columns.end, u"End date", true},
        {m_columns.duration, u"Duration", true},        {m_columns.complete, u"Complete", true},
        {m_columns.priority, u"Priority", true},        {m_columns.resources, u"Resources", true},
        {m_columns.categories, u"Categories", true},    {m_columns.hyperlink, u"HyperLink", true},
        {m_columns.notes, u"Notes", !m_notesAsComment},
    };
    for (const auto& h : header) {
        if (!h.written) continue;
        const HRESULT hr = WriteCell(h.column, 1, h.text, true);
        if (FAILED(hr)) return hr;
    }
    // The band spans the columns that the numbered layout has, with or without numbering.
    CComPtr<IDispatch> band, interior, font;
    HRESULT hr = RangeOf(u"A1", m_notesAsComment ? u"J1" : u"K1", band);
    if (SUCCEEDED(hr)) hr = bn::com::getObject(band, dispInterior, &interior);
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(interior, dispColorIndex, CComVariant(LONG(16)));
    if (SUCCEEDED(hr)) hr = bn::com::getObject(band, dispFont, &font);
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(font, dispColor, CComVariant(LONG(0xFFFFFF)));
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(font, dispSize, CComVariant(LONG(12)));
    return hr;
}

HRESULT ExcelWriter::WriteTaskList(ITaskList* list, int level, const std::u16string& prefix)
{
    LONG count = 0;
    HRESULT hr = list->get_Count(&count);
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        // Every topic has its number in the whole map, whether it is exported or not.
        const std::u16string number = bn::common::TopicNumber(prefix, level, i);
        CComPtr<ITask> task;
        CComPtr<ITaskList> subtasks;
        VARIANT_BOOL selected = VARIANT_FALSE;
        hr = list->get_Tasks(i, &task);
        if (SUCCEEDED(hr) && !task) hr = E_FAIL;
        if (SUCCEEDED(hr)) hr = task->get_Subtasks(&subtasks);
        if (SUCCEEDED(hr)) hr = task->get_IsTaskSelected(&selected);
        if (SUCCEEDED(hr) && (!m_onlySelected || selected != VARIANT_FALSE)) hr = WriteTask(task, level, number);
        if (SUCCEEDED(hr)) m_data->ProgressNextTask();
        if (SUCCEEDED(hr) && subtasks) hr = WriteTaskList(subtasks, level + 1, number);
    }
    return hr;
}

HRESULT ExcelWriter::WriteTask(ITask* task, int level, const std::u16string& number)
{
    const LONG row = ++m_row;
    CComBSTR name, resources, categories, notes;
    DATE start = 0, end = 0;
    double duration = 0;
    LONG percent = 0;
    BNPriority priority = prNone;
    BNDurationUnit unit = duHour;
    CComPtr<ITaskNote> note;
    HRESULT hr = task->get_Name(&name);
    if (SUCCEEDED(hr)) hr = task->get_StartDate(&start);
    if (SUCCEEDED(hr)) hr = task->get_EndDate(&end);
    if (SUCCEEDED(hr)) hr = task->get_Duration(&duration);
    if (SUCCEEDED(hr)) hr = task->get_PercentComplete(&percent);
    if (SUCCEEDED(hr)) hr = task->get_Priority(&priority);
    if (SUCCEEDED(hr)) hr = task->get_DurationUnit(&unit);
    if (SUCCEEDED(hr)) hr = task->get_Resources(&resources);
    if (SUCCEEDED(hr)) hr = task->get_Categories(&categories);
    if (SUCCEEDED(hr)) hr = task->get_Note(&note);
    if (SUCCEEDED(hr) && note) hr = note->get_PlainNotes(&notes);
    if (FAILED(hr)) return hr;
    const std::u16string noteText = WithoutCarriageReturns(notes.view());

    if (m_enumerate) hr = WriteCell(m_columns.number, row, u"'" + number, false);
    CComPtr<IDispatch> nameCell;
    const std::u16string indented = std::u16string(size_t(level) * 3, u' ') + std::u16string(name.view());
    if (SUCCEEDED(hr)) hr = WriteCell(m_columns.name, row, AsText(indented), false, &nameCell);
    if (SUCCEEDED(hr)) hr = ApplyTopicFont(nameCell, task);
    if (SUCCEEDED(hr) && m_outline) {
        CComPtr<IDispatch> rows;
        hr = bn::com::getObject(nameCell, dispRows, &rows);
        // Deeper than the application groups rows, the row keeps the levels it got.
        for (int i = 0; SUCCEEDED(hr) && i < level; ++i)
            if (FAILED(bn::com::invoke(rows, dispGroup, {missing(), missing(), missing(), missing()}))) break;
    }
    if (SUCCEEDED(hr) && !noteText.empty()) {
        hr = m_notesAsComment ? AddNotesComment(nameCell, noteText)
                              : WriteCell(m_columns.notes, row, AsText(noteText), false);
    }
    const struct {
        int column;
        std::u16string text;
    } values[] = {
        {m_columns.start, AsText(DateText(start))},
        {m_columns.end, AsText(DateText(end))},
        {m_columns.duration, AsText(DurationText(duration, unit))},
        {m_columns.complete, percent == -1 ? u"none" : DecimalText(percent)},
        {m_columns.priority, priority == prNone ? u"none" : DecimalText(priority)},
        {m_columns.resources, AsText(resources.view())},
        {m_columns.categories, AsText(categories.view())},
    };
    for (const auto& v : values)
        if (SUCCEEDED(hr)) hr = WriteCell(v.column, row, v.text, false);
    if (SUCCEEDED(hr)) hr = AddHyperlink(m_columns.hyperlink, row, task);
    return hr;
}

HRESULT ExcelWriter::ApplyTopicFont(IDispatch* cell, ITask* task)
{
    CComBSTR face;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE, strike = VARIANT_FALSE;
    // A topic without a font of its own answers S_FALSE and keeps the sheet's font.
    HRESULT hr = task->GetFont(&face, &height, &back, &fore, &bold, &italic, &underline);
    if (FAILED(hr)) return hr;
    const bool hasFont = hr == S_OK;
    hr = task->get_BackColorWithAlpha(&back);
    if (SUCCEEDED(hr) && hasFont) hr = task->get_StrikeOut(&strike);
    CComPtr<IDispatch> font, interior;
    if (SUCCEEDED(hr)) hr = bn::com::getObject(cell, dispFont, &font);
    if (SUCCEEDED(hr) && hasFont) {
        const struct {
            DISPID id;
            CComVariant value;
        } properties[] = {
            {dispName, CComVariant(face)},
            {dispSize, CComVariant(height)},
            {dispColor, CComVariant(fore)},
            {dispBold, CComVariant(bold != VARIANT_FALSE)},
            {dispItalic, CComVariant(italic != VARIANT_FALSE)},
            {dispUnderline, CComVariant(underline != VARIANT_FALSE ? xlUnderlineStyleSingle : xlUnderlineStyleNone)},
            {dispStrikethrough, CComVariant(strike != VARIANT_FALSE)},
        };
        for (const auto& p : properties)
            if (SUCCEEDED(hr)) hr = bn::com::putProperty(font, p.id, p.value);
    }
    if (SUCCEEDED(hr)) hr = bn::com::getObject(cell, dispInterior, &interior);
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(interior, dispColor, CComVariant(back));
    return hr;
}

HRESULT ExcelWriter::AddNotesComment(IDispatch* cell, const std::u16string& notes)
{
    CComVariant comment, height;
    CComPtr<IDispatch> shape;
    HRESULT hr = bn::com::invoke(cell, dispAddComment, {CComVariant(notes)}, &comment);
    if (SUCCEEDED(hr) && (comment.vt != VT_DISPATCH || !comment.pdispVal)) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = bn::com::getObject(comment.pdispVal, dispShape, &shape);
    if (SUCCEEDED(hr)) hr = bn::com::getProperty(shape, dispHeight, &height);
    if (SUCCEEDED(hr)) hr = height.ChangeType(VT_R8);
    // The box grows to five times its height and four times that height across.
    const double initial = height.dblVal;
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(shape, dispHeight, CComVariant(initial * 5));
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(shape, dispWidth, CComVariant(initial * 4));
    return hr;
}

HRESULT ExcelWriter::AddHyperlink(int column, LONG row, ITask* task)
{
    CComBSTR link, name, arguments;
    HRESULT hr = task->GetHyperlink(&link, &name, &arguments);
    if (FAILED(hr) || link.Length() == 0) return hr;
    CComPtr<IDispatch> cell, hyperlinks;
    hr = CellOf(column, row, cell);
    if (SUCCEEDED(hr)) hr = bn::com::getObject(cell, dispHyperlinks, &hyperlinks);
    if (FAILED(hr)) return hr;
    const CComVariant anchor(static_cast<IDispatch*>(cell));
    const std::u16string display(name.Length() ? name.view() : link.view());
    return bn::com::invoke(hyperlinks, dispAdd,
                           {anchor, CComVariant(HyperlinkAddress(link.view(), arguments.view())), missing(), missing(),
                            CComVariant(display)});
}

HRESULT ExcelWriter::Run()
{
    CComPtr<Workbooks> workbooks;
    CComPtr<Workbook> workbook;
    HRESULT hr = m_app->get_Workbooks(&workbooks);
    if (SUCCEEDED(hr) && !workbooks) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = workbooks->Add(missing(), &workbook);
    if (SUCCEEDED(hr) && !workbook) hr = E_FAIL;
    // The workbook's title names the file it is shown from.
    if (SUCCEEDED(hr)) hr = bn::com::putProperty(workbook, dispTitle, CComVariant(bn::common::MapName(m_data)));
    CComPtr<ITaskTree> tree;
    CComPtr<ITaskList> roots;
    LONG count = 0;
    if (SUCCEEDED(hr)) hr = m_data->get_TaskTree(&tree);
    if (SUCCEEDED(hr) && !tree) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = tree->get_RootTasks(&roots);
    if (SUCCEEDED(hr) && !roots) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = tree->get_CountTasks(&count);
    if (FAILED(hr)) return hr;
    m_row = 1;
    m_data->ShowProgress(count);
    hr = SetColumnWidths();
    if (SUCCEEDED(hr)) hr = WriteHeader();
    if (SUCCEEDED(hr)) hr = WriteTaskList(roots, 0, std::u16string());
    m_data->HideProgress();
    if (SUCCEEDED(hr)) hr = bn::common::ShowApplication(m_app, dispVisible);
    return hr;
}

} // namespace

CBNExcelExport::CBNExcelExport() = default;

CBNExcelExport& CBNExcelExport::operator=(const CBNExcelExport& other)
{
    m_pExcel = other.m_pExcel;
    return *this;
}

bool CBNExcelExport::InitExcel()
{
    for (const char16_t* progId :
         {u"Excel.Application.8", u"Excel.Application.9", u"Excel.Application.10", u"Excel.Application.11"}) {
        m_pExcel = bn::common::StartLocalServer(progId);
        if (m_pExcel) return true;
    }
    return false;
}

bool CBNExcelExport::ExportToExcel(IDocumentData* data, int enumerate, int notesAsComment, int outline,
                                   int onlySelected)
{
    CComPtr<_Application> app;
    if (!data || !m_pExcel || FAILED(m_pExcel->QueryInterface(IID__Application, reinterpret_cast<void**>(&app))))
        return false;
    ExcelWriter writer(app, data, enumerate != 0, notesAsComment != 0, outline != 0, onlySelected != 0);
    return SUCCEEDED(writer.Run());
}

void CBNExcelExport::Done()
{
    m_pExcel = nullptr;
}
