// The About box of the add-in: its picture and OK, modal on the editor's main window.
#pragma once
#include <QDialog>

class CAboutDialog final : public QDialog
{
  public:
    explicit CAboutDialog(QWidget* owner);
};
