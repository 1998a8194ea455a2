// The base of the program's dialogs: a QDialog that translates its own texts (its title and the
// texts of its controls, which hold keys) once, when it is first shown, through the translation
// the program installs. Dialogs build their controls in their constructors with keys as texts.
// When first shown a dialog takes its size for good (wide enough for its title): dialog boxes are
// not resized, and window managers offer no maximise for them.
#pragma once
#include <QDialog>

#include <functional>

namespace bn::ui {

class Dialog : public QDialog
{
  public:
    using Translate = std::function<void(QWidget* dialog)>;

    explicit Dialog(QWidget* parent = nullptr);
    // The translation every dialog runs on itself; empty leaves the keys as they are.
    static void setTranslation(Translate translate);

    // Runs the translation now (it runs by itself when the dialog is first shown).
    void translate();
    // Runs the installed translation on another window, such as a page of a property sheet.
    static void translateWidget(QWidget* widget);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool m_translated = false;
    bool m_sized = false;
};

} // namespace bn::ui
