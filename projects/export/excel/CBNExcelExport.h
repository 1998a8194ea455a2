// BNExcelExport: writes a map into a new spreadsheet workbook through the spreadsheet
// application's automation, one row per topic. The export commands use one object per export:
//
//   CBNExcelExport excel;
//   if (!excel.InitExcel()) { /* say that the application cannot be started */ }
//   else { excel.ExportToExcel(data, numbering, notesAsComment, outline, onlySelected); excel.Done(); }
//
// The application stays open and visible with the new workbook after Done.
#pragma once
#include "platform/com/ComPtr.h"

#define BNEXCELEXPORT_API __attribute__((visibility("default")))

struct IDocumentData;

class BNEXCELEXPORT_API CBNExcelExport
{
  public:
    CBNExcelExport();
    CBNExcelExport& operator=(const CBNExcelExport& other);

    // Starts the application, trying "Excel.Application." followed by 8, 9, 10 and 11 as local
    // servers, and keeps the first that starts. False when none can be started.
    bool InitExcel();
    // Writes the map, or only its selected topics, into a new workbook and makes the application
    // show it. enumerate: a numbering column; notesAsComment: 1 notes as comments of the topic
    // cells, 0 notes in a column of their own; outline: rows grouped by level. Needs InitExcel.
    // False when the application failed a call and the workbook is not shown (the progress bar is
    // hidden again either way). True when the workbook is complete; when it could be saved but not
    // shown, the thread's error object says where it is and that nothing shows it.
    bool ExportToExcel(IDocumentData* data, int enumerate, int notesAsComment, int outline, int onlySelected);
    // Lets go of the application, which stays open.
    void Done();

  private:
    bn::com::CComPtr<IDispatch> m_pExcel;
};
