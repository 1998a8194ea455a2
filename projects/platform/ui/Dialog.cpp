#include "platform/ui/Dialog.h"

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
    QDialog::showEvent(event);
}

} // namespace bn::ui
