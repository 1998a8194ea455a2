// Dialogs framed as on any desktop: a title bar with the close button alone (no minimise or
// maximise button, whether the dialog has an owner or not), and wide enough to show its whole
// title. One filter on the application does it for every dialog of the program, the toolkit's own
// (message boxes, file and print dialogs) included.
#pragma once

class QString;
class QWidget;

namespace bn::ui {

// Installs the filter once; later calls do nothing. Needs a QApplication.
void installDialogFrames();
// What the filter does to a dialog about to be shown; other windows are left alone.
void frameDialog(QWidget* window);
// The width a window needs to show `title` in the window manager's title bar with its icon and
// close button.
int titleWidth(const QString& title);

} // namespace bn::ui
