#include "platform/ui/Dialog.h"

#include "platform/ui/DialogFrames.h"

namespace bn::ui {

namespace {
Dialog::Translate& translation()
{
    static Dialog::Translate t;
    return t;
}
} // namespace

Dialog::Dialog(QWidget* parent) : QDialog(parent) {}

void Dialog::setTranslation(Translate translate)
{
    translation() = std::move(translate);
}

void Dialog::translate()
{
    m_translated = true;
    if (translation()) translation()(this);
}

void Dialog::translateWidget(QWidget* widget)
{
    if (widget && translation()) translation()(widget);
}

void Dialog::showEvent(QShowEvent* event)
{
    if (!m_translated) translate();
    frameDialog(this); // again: the title has just been translated
    if (!m_sized) {
        // A dialog box keeps the size its controls and title ask for: window managers then offer no
        // maximise for it, as for the dialogs of any desktop program.
        m_sized = true;
        setFixedSize(size());
    }
    QDialog::showEvent(event);
}

} // namespace bn::ui
