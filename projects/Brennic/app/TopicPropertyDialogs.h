// The windows of the topic property commands: the font dialog, the transparency, lock and unlock
// dialogs and the per-level fonts page, each modal over the main window.
#pragma once
#include "Brennic/treeview/ITopicPropertyDialogs.h"

#include <QPointer>
#include <QWidget>

class TopicPropertyDialogs final : public ITopicPropertyDialogs
{
  public:
    // The dialogs open over `owner`'s window.
    explicit TopicPropertyDialogs(QWidget* owner) : m_owner(owner) {}

    bool ChooseFont(TaskFont& font, COLORREF& colour) override;
    bool ChooseTransparency(int& alpha) override;
    bool AskLock(ITask* task, std::u16string& password, bool& lockNotes) override;
    bool AskUnlockPassword(std::u16string& password) override;
    bool ShowTopicFonts() override;

  private:
    QWidget* Parent() const { return m_owner ? m_owner->window() : nullptr; }

    QPointer<QWidget> m_owner;
};
