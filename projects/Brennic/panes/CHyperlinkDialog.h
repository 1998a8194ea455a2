// Edits a hyperlink: its target (an address or a file path), the name shown for it and the
// arguments passed to what it starts. A menu puts a scheme in front of the target in place of the
// one it has, and a browse button picks a file. After OK an empty name becomes the target.
#pragma once
#include "platform/ui/Dialog.h"

class QLineEdit;
class QMenu;
class QPushButton;

class CHyperlinkDialog : public bn::ui::Dialog
{
  public:
    enum : unsigned {
        ID_HTTP = 32922,
        ID_FTP = 32923,
        ID_MAILTO = 32924,
        ID_HTTPS = 32925,
        ID_NEWS = 32926,
        ID_GOPHER = 32927,
        ID_SNEWS = 32928,
        ID_TELNET = 32929,
        ID_FILE = 32930
    };

    explicit CHyperlinkDialog(QWidget* parent = nullptr);

    // Set before the run, read after OK.
    QString m_strHyperlink;
    QString m_strName;
    QString m_strArguments;

    // Replaces the known schemes at the start of the target field by `scheme`.
    void SetScheme(const QString& scheme);
    // The scheme menu's entries: command id and text, in menu order (0 for the separator).
    static const std::vector<std::pair<unsigned, QString>>& SchemeMenu();
    // Builds the scheme menu (the button shows it below itself).
    QMenu* CreateSchemeMenu(QWidget* owner);
    void OnBrowse();

    QLineEdit* TargetEdit() const { return m_target; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* ArgumentsEdit() const { return m_arguments; }
    QPushButton* SchemeButton() const { return m_schemeButton; }
    QPushButton* BrowseButton() const { return m_browse; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ShowSchemeMenu();

    QLineEdit* m_target;
    QLineEdit* m_name;
    QLineEdit* m_arguments;
    QPushButton* m_schemeButton;
    QPushButton* m_browse;
    bool m_initialised = false;
};

// The topic hyperlink command (253) and the notes editor's link command: the dialog with the three
// texts; true after OK, with the texts read back.
bool RunHyperlinkDialog(QWidget* parent, QString& target, QString& name, QString& arguments);

// The notes editor's link command opens this dialog from now on (its name and target; no arguments).
void UseHyperlinkDialogInNotes();
