// The options of the program: a sheet with the topic fonts page and the "Others" page (autosave,
// spelling dictionary and switch, folder for maps). OK keeps what both pages hold; Cancel changes
// nothing.
#pragma once
#include "platform/ui/Dialog.h"

#include <functional>

class CFontPage;
class COtherPage;
class QPushButton;
class QTabWidget;

class COptionsSheet : public bn::ui::Dialog
{
  public:
    // `caption` is already translated; `firstPage` is the page shown first.
    COptionsSheet(const QString& caption, QWidget* parent, int firstPage = 0);

    CFontPage* FontPage() const { return m_fontPage; }
    COtherPage* OtherPage() const { return m_otherPage; }
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }
    // Restarts or stops the main frame's autosave timer after OK.
    void SetUpdateAutosaveTimer(std::function<void()> update) { m_updateAutosaveTimer = std::move(update); }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QTabWidget* m_tabs;
    CFontPage* m_fontPage;
    COtherPage* m_otherPage;
    QPushButton* m_ok;
    bool m_pagesReady = false;
    std::function<void()> m_updateAutosaveTimer;
};

// The options command (32913): the sheet, modal; the main window is repainted afterwards by the
// caller whatever the answer. True when it was closed with OK.
bool RunOptionsSheet(QWidget* parent, std::function<void()> updateAutosaveTimer);
