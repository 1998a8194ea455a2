#include "Brennic/app/files/FileCommandParts.h"

#include "Brennic/panes/CAutosaveDialog.h"
#include "Brennic/panes/CDocumentPropertiesSheet.h"
#include "Brennic/panes/COptionsSheet.h"
#include "Brennic/panes/CSaveTemplateDlg.h"
#include "Brennic/panes/CTemplateFolders.h"
#include "export/excel/CBNExcelExport.h"
#include "export/word/CBNWordExport.h"
#include "platform/com/ComBstr.h"

namespace
{

class WordExport final : public IWordExport
{
  public:
    bool InitWord() override { return m_word.InitWord(); }
    bool ExportToWord(IDocumentData* data, int numbering, int tableOfContents, int useTemplate,
                      const std::u16string& templatePath, int onlySelected) override
    {
        return m_word.ExportToWord(data, numbering, tableOfContents, useTemplate, bn::com::CComBSTR(templatePath),
                            onlySelected);
    }
    void Done() override { m_word.Done(); }

  private:
    CBNWordExport m_word;
};

class ExcelExport final : public IExcelExport
{
  public:
    bool InitExcel() override { return m_excel.InitExcel(); }
    bool ExportToExcel(IDocumentData* data, int numbering, int notesAsComment, int outline, int onlySelected) override
    {
        return m_excel.ExportToExcel(data, numbering, notesAsComment, outline, onlySelected);
    }
    void Done() override { m_excel.Done(); }

  private:
    CBNExcelExport m_excel;
};

} // namespace

std::optional<std::u16string> ChooseTemplatePath(QWidget* parent)
{
    // In the folder selected in the template bar, below the user's templates.
    const CTemplateFolders& folders = GetTemplateFolders();
    CSaveTemplateDlg dialog(folders.GetRootFolder(), folders.GetSelectedFolder(), parent);
    if (dialog.exec() != QDialog::Accepted || dialog.GetResultPath().isEmpty()) return std::nullopt;
    return dialog.GetResultPath().toStdU16String();
}

FileCommandParts ProgramFileCommandParts()
{
    FileCommandParts parts;
    parts.documentProperties = RunDocumentPropertiesSheet;
    parts.autosave = RunAutosaveDialog;
    parts.options = RunOptionsSheet;
    parts.wordExport = [] { return std::make_unique<WordExport>(); };
    parts.excelExport = [] { return std::make_unique<ExcelExport>(); };
    parts.chooseTemplatePath = ChooseTemplatePath;
    parts.templateFolder = [] {
        const CTemplateFolders& folders = GetTemplateFolders();
        return (folders.GetRootFolder() + folders.GetSelectedFolder()).toStdU16String();
    };
    parts.templateSaved = [](std::u16string_view path) {
        GetTemplateFolders().RefreshFolder(QString::fromStdU16String(std::u16string(path)));
    };
    return parts;
}
