// The two office export libraries as the export commands use them: one object per export, started,
// asked to export and ended. The program makes them through factories (FileCommandParts), so that
// a program built without the libraries says the export is not available, and tests use fakes.
#pragma once
#include "platform/com/Types.h"

#include <string>

struct IDocumentData;

class IWordExport
{
  public:
    virtual ~IWordExport() = default;
    // False when the word processor cannot be started.
    virtual bool InitWord() = 0;
    // False when the word processor failed a call (a template it cannot find, a file it cannot save).
    // A document saved but not shown is finished: true, with the thread's error object saying where
    // the file is and that nothing can show it.
    virtual bool ExportToWord(IDocumentData* data, int numbering, int tableOfContents, int useTemplate,
                              const std::u16string& templatePath, int onlySelected) = 0;
    virtual void Done() = 0;
};

class IExcelExport
{
  public:
    virtual ~IExcelExport() = default;
    // False when no spreadsheet application can be started.
    virtual bool InitExcel() = 0;
    // False when the spreadsheet application failed a call; a workbook saved but not shown as above.
    virtual bool ExportToExcel(IDocumentData* data, int numbering, int notesAsComment, int outline,
                               int onlySelected) = 0;
    virtual void Done() = 0;
};
