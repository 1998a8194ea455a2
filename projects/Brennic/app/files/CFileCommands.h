// The file commands of the main view: New, Open, Save, Save As, the save of a copy, the prompt to
// save changes, the opening of a named file (command line, recent files, automation, quick start),
// the insertion of a file into the current topic, templates, autosave, the settings and
// document-properties commands and the exports. The program never reads or writes a document
// itself: every file goes through the document adapter of its extension.
//
// The document's state lives in the automation object (name, path, modified flag, connected
// adapter, doc-type index); these commands decide when it changes. Failures keep the user's data:
// a failed save leaves the document's name, path and modified state as they were and stops the
// save prompt, a failed open leaves an empty untitled document with no adapter.
//
// Dialogs and message boxes go through bn::ui::messageBoxes() and bn::ui::fileDialogs(); dialogs of
// other parts of the program and the export libraries come in through FileCommandParts, and a
// command whose part is missing is disabled (the exports say that they are not available).
#pragma once
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/files/DocumentFileRecord.h"
#include "Brennic/app/files/IOfficeExport.h"
#include "Brennic/core/IFileCommands.h"
#include "Brennic/core/SourceLeftOut.h"
#include "platform/com/Types.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Prompts.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CApplication;
struct AdapterMatch;
class CTreeExtendedCtrl;
class QDialog;
class QWidget;
struct IBNAdapter;
struct IDocumentProperties;

// What the commands need of the window around them.
class IFileCommandsHost
{
  public:
    // The owner of message boxes and dialogs (may be null).
    virtual QWidget* MainWindow() = 0;
    virtual void UpdateMainTitle() = 0;
    virtual void InvalidateMainWindow() = 0;
    virtual void AddToRecentFileList(std::u16string_view path) = 0;
    virtual LONG GetHostConnectionMode() = 0;
    // Shows the current topic's font in the formatting bar.
    virtual void UpdateFontControls() = 0;
    // Restarts or stops the frame's autosave timer after its settings changed.
    virtual void UpdateAutosaveTimer() = 0;

  protected:
    ~IFileCommandsHost() = default;
};

// Dialogs of other parts of the program and the export libraries; an empty member disables its
// command (an export says that it is not available).
struct FileCommandParts {
    // The document properties sheet, filled from and written back to the properties; true after OK.
    std::function<bool(QWidget* parent, IDocumentProperties* properties)> documentProperties;
    // The autosave dialog; stores the settings itself and calls the timer update; true after OK.
    std::function<bool(QWidget* parent, const std::function<void()>& updateTimer)> autosave;
    // The options sheet; true after OK.
    std::function<bool(QWidget* parent, std::function<void()> updateTimer)> options;
    // The save-as-template dialog: the full path of the new template (".bnp"), nothing when cancelled.
    std::function<std::optional<std::u16string>(QWidget* parent)> chooseTemplatePath;
    // A template was written: the template bar lists it.
    std::function<void(std::u16string_view path)> templateSaved;
    // The folder the template file dialogs open in (the one selected in the template bar); empty:
    // the documents' folder.
    std::function<std::u16string()> templateFolder;
    std::function<std::unique_ptr<IWordExport>()> wordExport;
    std::function<std::unique_ptr<IExcelExport>()> excelExport;
    // Runs one of the export option dialogs modally; true for OK. Empty: QDialog::exec.
    std::function<bool(QDialog& dialog)> runDialog;
};

class CFileCommands final : public bn::ui::CommandTarget, public IFileCommands, public IAutosaveTimer
{
  public:
    // None of them owned; `tree` may be null until the view has its tree control.
    CFileCommands(CApplication& app, CTreeExtendedCtrl* tree, IFileCommandsHost& host, FileCommandParts parts = {});

    // File menu
    void OnFileNew();
    void OnFileOpen();
    // True when the document was written.
    bool OnFileSave();
    // False when the dialog was cancelled or the document could not be written.
    bool OnFileSaveAs();
    // Writes a copy of the map where the user chooses; the map stays what it was (in step, the
    // host's). False when the dialog was cancelled or the save failed.
    bool OnSaveCopyAs();
    // IFileCommands
    bool PromptSaveChanges() override;
    bool OpenDocument(std::u16string_view path) override;
    HRESULT OpenDocumentForCaller(std::u16string_view path) override;
    // Inserts the file's topics below the current topic (the root list without one), keeping the
    // document's name, path, adapter and summary.
    void InsertDocument(std::u16string_view path);

    // The adapter steps. S_OK or the adapter's failure; E_FAIL (after a message) when no adapter
    // takes the file's extension.
    HRESULT OpenWithAdapter(std::u16string_view path, bool insert);
    HRESULT SaveWithAdapter(std::u16string_view path);
    HRESULT SaveCopyWithAdapter(std::u16string_view path);
    std::u16string BuildOpenFilter() const;
    std::u16string BuildSaveFilter() const;

    // Templates, autosave, settings
    void OnFileNewFromTemplate();
    void OnInsertFromTemplate();
    void SaveAsTemplate(std::u16string_view path, VARIANT_BOOL vbSelected);
    void OnSaveAllToTemplate();
    void OnSaveSelectedToTemplate();
    void OnAutosaveTimer() override;
    void OnAutosaveSettings();
    void OnOptions();
    void OnDocumentProperties();

    // Exports
    void OnExportToWord();
    void OnExportToExcel();
    void OnExportToMindManager();

    // CommandTarget
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

    void SetTreeControl(CTreeExtendedCtrl* tree) { m_pTree = tree; }
    FileCommandParts& Parts() { return m_parts; }

  private:
    // Closes the open document without a word: its adapter's FileClose, the map emptied, the
    // adapter released, the name "Default".
    void CloseDocument();
    // Connects the adapter of the path's extension and writes the map there; messages on failure.
    // E_ABORT, nothing written, when the user would rather not lose what the new file leaves out.
    HRESULT WriteWithAdapter(std::u16string_view path, AdapterMatch& match);
    // Asks whether to write `path` through `writer` when that file leaves out what the document's
    // source holds beyond its topics, or what the file's type cannot hold (CFileCommandsLeftOut.cpp);
    // true when there is nothing to lose or the user agreed to that very loss into that file before.
    bool ConfirmWhatSaveLeavesOut(std::u16string_view path, IBNAdapter* writer);
    // What writing `path` through `writer` would leave out that the user has not agreed to lose.
    std::optional<SourceLeftOut> UnagreedLeftOut(std::u16string_view path, IBNAdapter* writer);
    void SaveToTemplate(VARIANT_BOOL vbSelected);
    // Forgets the current topic and rebuilds the rows after the map was emptied.
    void ForgetRows();
    // A failed open: the message, and an empty untitled document with no adapter.
    void AbandonFailedOpen(HRESULT hr);
    // Records a successful open by name.
    void RecordOpenedDocument(const std::u16string& name, const std::u16string& path, bool fireOpen);
    // The connected adapter after an open or save through `adapter`: none when its first type is
    // "mmap", else the adapter with `index`.
    void ConnectAfter(IBNAdapter* adapter, LONG index);
    // Shows the save dialog with the save filter; the chosen full path, with the extension of the
    // chosen type when the name had none; nothing when cancelled.
    std::optional<std::u16string> AskSavePath(const std::u16string& defaultName);
    // Where the template file dialogs open; empty: the documents' folder.
    std::u16string TemplateFolder() const;
    // The open dialog, in `folder` (empty: the documents' folder of the settings).
    std::optional<std::u16string> AskOpenPath(const std::u16string& filter, std::u16string_view captionKey,
                                              const std::u16string& folder = {});
    bool RunDialog(QDialog& dialog);
    void SaveCurrentTask();
    // Closes a caption box still open, keeping what it holds, and puts the panes' edits in.
    void CommitEdits();
    void ShowCurrentTaskAgain();
    size_t SelectedCount() const;
    LONG CountTasks() const;
    void Message(std::u16string_view key, int icon, std::u16string_view detail = {});
    // After an office export: a failure with its reason, or, for a finished export that says
    // something (a file nothing can show), where the file is.
    void ReportExport(bool exported, std::u16string_view detail);
    // Says that `path` is not opened and why (see common/OpenRefusal.h).
    void RefuseOpen(std::u16string_view path, std::u16string_view reason);
    // Says what an open of `path` that succeeded left out (`what`, as the adapter reported it).
    void TellLeftOut(std::u16string_view path, std::u16string_view what);
    // After an open of `path` that the window now shows under its name: what it left out, if anything.
    void TellWhatTheOpenLeftOut(std::u16string_view path);
    // Before the map is saved over its own file `path`: nothing when the file is as this program
    // last read or wrote it, or the user chose to overwrite it; otherwise the save's result, after
    // the user cancelled (false) or chose to save under another name.
    std::optional<bool> AskIfChangedOnDisk(std::u16string_view path);
    // The question before `path`, the document's file changed by another program, is written over:
    // Yes to overwrite, No to save under another name, Cancel.
    bn::ui::MessageAnswer AskChangedOnDisk(std::u16string_view path);
    // Before a save to `path` chosen in the save dialog: Yes when it may be written (no such file,
    // or the user agreed to replace it), No for another name, Cancel.
    bn::ui::MessageAnswer ConfirmReplace(std::u16string_view path);
    // The file the connected `adapter` saves to (the document's path when it names none).
    std::u16string FileOf(IBNAdapter* adapter) const;
    // `path` is the document's file as this program read it (`stamp`) or just wrote it: a note in
    // the status bar about the file goes.
    void RememberFile(std::u16string_view path, const bn::win::FileStamp& stamp);
    void RememberFile(std::u16string_view path) { RememberFile(path, DocumentFileRecord::StampOf(path)); }
    // Says in the status bar why an autosave of `file` did not happen, until the file is saved or
    // the map closed.
    void ShowFileNote(const QString& note);
    void ClearFileNote();
    QString Tr(std::u16string_view key) const;
    QString DialogCaption(std::u16string_view key) const;

    CApplication& m_app;
    CTreeExtendedCtrl* m_pTree;
    IFileCommandsHost& m_host;
    FileCommandParts m_parts;
    // While a caller other than the user opens a document: where a refusal goes instead of a box.
    std::u16string* m_pRefusal = nullptr;
    // The document's file as last read or written here: a save over it never drops another
    // program's changes unasked.
    DocumentFileRecord m_diskRecord;
    // What the last open of a document left out, until the window shows that document.
    std::u16string m_leftOut;
    // What the status bar says of the document's file, while it says it.
    QString m_fileNote;
    // The file and the loss the user last agreed to at a save: the next save of the same loss into
    // the same file asks no more, until the document goes.
    std::u16string m_agreedPath, m_agreedLoss;
};
