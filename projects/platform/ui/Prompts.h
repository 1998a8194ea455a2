// What windows ask of the user besides their own dialogs: message boxes and the file dialogs,
// each behind a small interface so that commands run in tests with scripted answers. The program
// uses the Qt dialogs; a test installs its own answers for as long as it needs them.
#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace bn::ui {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };
inline constexpr int kUnaskedMessageDelayMs = 1000;

class MessageBoxes
{
  public:
    // Shows the message modally and answers the button pressed; closing the box answers Cancel
    // (No when the box has no Cancel button).
    virtual MessageAnswer show(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                               MessageButtons buttons) = 0;
    // The same for a message that comes up unasked, while the user may be typing into another
    // window: keys pressed just before it showed must not answer it unread, so its buttons take
    // input only after a moment (kUnaskedMessageDelayMs).
    virtual MessageAnswer showUnasked(QWidget* parent, const QString& text, const QString& caption,
                                      MessageIcon icon, MessageButtons buttons)
    {
        return show(parent, text, caption, icon, buttons);
    }
    // A question whose buttons say what they do: `buttonTexts` name the buttons of `buttons` in
    // their order (Ok, Yes, No, Cancel). Return and Esc answer Cancel (No without one), so that no
    // key pressed unread chooses something that cannot be undone.
    virtual MessageAnswer ask(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                              MessageButtons buttons, const QStringList& buttonTexts)
    {
        (void)buttonTexts;
        return show(parent, text, caption, icon, buttons);
    }

  protected:
    ~MessageBoxes() = default;
};

struct FileDialogRequest {
    QString caption;
    QString folder;      // where the dialog starts
    QString fileName;    // in: the name proposed; out: the full path chosen
    QStringList filters; // "Brennic maps (*.bnp)" ...
    int filterIndex = 0; // in: the filter shown first; out: the filter chosen
    // Save: the dialog asks before a file is replaced. Off where the caller asks itself, of the name
    // the file really gets.
    bool confirmOverwrite = true;
};

class FileDialogs
{
  public:
    // Each answers false when the user cancelled, else fills fileName and filterIndex.
    virtual bool getOpenFileName(QWidget* parent, FileDialogRequest& request) = 0;
    virtual bool getSaveFileName(QWidget* parent, FileDialogRequest& request) = 0;

  protected:
    ~FileDialogs() = default;
};

// Lets `dialog`, about to open, stay on top when a shown window of this program does (a reminder,
// for one): a window manager keeps windows that stay on top above all others, so the dialog would
// otherwise open under it. The message boxes and file dialogs above do this themselves.
void keepAboveOwnTopmostWindows(QWidget* dialog);

// The installed services (the Qt dialogs until something else is installed). Install answers the
// service it replaces; null puts the Qt dialogs back.
MessageBoxes& messageBoxes();
MessageBoxes* installMessageBoxes(MessageBoxes* boxes);
FileDialogs& fileDialogs();
FileDialogs* installFileDialogs(FileDialogs* dialogs);

} // namespace bn::ui
