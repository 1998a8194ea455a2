// The spreadsheet stand-in's application object: its workbooks, ranges of the active sheet, and
// its visibility. Made visible, it saves each workbook not shown yet in the documents folder,
// under the workbook's title, and opens the file with the desktop's application for it.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/excel/ExcelDocument.h"
#include "typelib/Excel.h"

class CExcelApplication final : public bn::com::ObjectRoot<CExcelApplication>,
                                public bn::com::IDispatchImpl<_Application>
{
    BN_INTERFACE_MAP(CExcelApplication, _Application)

  public:
    CExcelApplication();

    HRESULT get_Workbooks(Workbooks** workbooks) override;
    HRESULT get_Range(VARIANT Cell1, VARIANT Cell2, Range** range) override;
    HRESULT get_Visible(VARIANT_BOOL* visible) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;

  private:
    ~CExcelApplication() = default;

    std::shared_ptr<bn::standins::excel::ApplicationState> m_state;
};

class CWorkbooks final : public bn::com::ObjectRoot<CWorkbooks>, public bn::com::IDispatchImpl<Workbooks>
{
    BN_INTERFACE_MAP(CWorkbooks, Workbooks)

  public:
    explicit CWorkbooks(std::shared_ptr<bn::standins::excel::ApplicationState> state) : m_state(std::move(state)) {}

    HRESULT Add(VARIANT Template, Workbook** workbook) override;
    HRESULT get_Count(LONG* count) override;

  private:
    ~CWorkbooks() = default;

    std::shared_ptr<bn::standins::excel::ApplicationState> m_state;
};

class CWorkbook final : public bn::com::ObjectRoot<CWorkbook>, public bn::com::IDispatchImpl<Workbook>
{
    BN_INTERFACE_MAP(CWorkbook, Workbook)

  public:
    explicit CWorkbook(std::shared_ptr<bn::standins::excel::WorkbookDocument> document)
        : m_document(std::move(document))
    {
    }

    HRESULT get_Title(BSTR* title) override;
    HRESULT put_Title(BSTR title) override;

  private:
    ~CWorkbook() = default;

    std::shared_ptr<bn::standins::excel::WorkbookDocument> m_document;
};
