// The windows the notes editor opens besides its own: the hyperlink dialog, the colour dialog, a
// message box, and the desktop's handler for a link target. StandardNotesEditorDialogs opens the
// real ones; tests script the answers.
#pragma once
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

class INotesEditorDialogs {
public:
    virtual ~INotesEditorDialogs() = default;
    // Edits a link's name and target; false when cancelled (the values are then unchanged).
    virtual bool EditHyperlink(QWidget* parent, QString& name, QString& target) = 0;
    virtual std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) = 0;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Opens a link target; false when it is refused or cannot be opened.
    virtual bool OpenLink(const QString& target) = 0;
};

// The real dialogs: the program's hyperlink dialog (see SetNotesHyperlinkDialog), the standard colour
// dialog, a message box captioned "Brennic Pro", and links opened by the desktop's URL handler. Only
// http, https and mailto targets are opened; anything else (files, programs, other schemes) is
// refused (bn::ui::openLink).
INotesEditorDialogs& StandardNotesEditorDialogs();

// The program's hyperlink dialog lives with the other dialogs, above this library: the program
// installs it here once; until then the link command changes nothing.
using NotesHyperlinkDialog = std::function<bool(QWidget* parent, QString& name, QString& target)>;
void SetNotesHyperlinkDialog(NotesHyperlinkDialog dialog);
