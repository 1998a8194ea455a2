/*
 * A modal options dialog with two tab pages, fonts and others. The pages load their values on the
 * first show. Accept saves the others page first and stops on a bad entry; otherwise it runs the
 * autosave callback, then saves the fonts page and closes. RunOptionsSheet opens the sheet on its
 * first page and reports whether it closed with OK.
 */
#include "Brennic/panes/COptionsSheet.h"

#include "Brennic/panes/CFontPage.h"
#include "Brennic/panes/COtherPage.h"
#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

COptionsSheet::COptionsSheet(const QString& caption, QWidget* parent, int firstPage) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("COptionsSheet"));
    setWindowTitle(caption);
    m_tabs = new QTabWidget(this);
    m_fontPage = new CFontPage();
    m_otherPage = new COtherPage();
    m_tabs->addTab(m_fontPage, QStringLiteral("sTopicsLayout"));
    m_tabs->addTab(m_otherPage, QStringLiteral("sOthers"));
    m_tabs->setCurrentIndex(firstPage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    m_ok = AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void COptionsSheet::showEvent(QShowEvent* event)
{
    // The pages fill their controls only once, so a later show keeps any edits.
    if (!m_pagesReady) {
        m_pagesReady = true;
        m_fontPage->OnInitDialog();
        m_otherPage->OnInitDialog();
    }
    bn::ui::Dialog::showEvent(event);
    // On every show the tab captions are set from PaneText, replacing the keys the tabs were added
    // with.
    m_tabs->setTabText(0, PaneText(u"sTopicsLayout"));
    m_tabs->setTabText(1, PaneText(u"sOthers"));
}

void COptionsSheet::accept()
{
    // The "Others" page first: the fonts page writes the settings file, which then holds both.
    if (!m_otherPage->OnOK()) {
        m_tabs->setCurrentWidget(m_otherPage);
        return;
    }
    // This runs only after the others page has accepted and stored its values; a null callback is
    // skipped.
    if (m_updateAutosaveTimer) m_updateAutosaveTimer();
    m_fontPage->OnOK();
    bn::ui::Dialog::accept();
}

bool RunOptionsSheet(QWidget* parent, std::function<void()> updateAutosaveTimer)
{
    COptionsSheet sheet(PaneText(u"sOptionsSheet"), parent, 0);
    sheet.SetUpdateAutosaveTimer(std::move(updateAutosaveTimer));
    return sheet.exec() == QDialog::Accepted;
}
