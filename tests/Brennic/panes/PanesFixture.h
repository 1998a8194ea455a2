// What the dialog tests share: the one application object, the English texts, a settings object
// whose file lives in the test's own folder, a registry of the test's own, scripted message boxes
// and file dialogs, and a way to act inside a modal dialog's loop.
#pragma once
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/panes/LinkOpener.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Prompts.h"
#include "support/QtApp.h"
#include "support/TempRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace bn::test
{

// Message boxes that answer at once and remember what they said.
class RecordingMessages final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget*, const QString& text, const QString& caption, bn::ui::MessageIcon,
                               bn::ui::MessageButtons) override
    {
        texts.push_back(text);
        captions.push_back(caption);
        return answer;
    }
    std::vector<QString> texts;
    std::vector<QString> captions;
    bn::ui::MessageAnswer answer = bn::ui::MessageAnswer::Ok;
};

// A file dialog that answers with a path set by the test (empty: cancelled).
class ScriptedFiles final : public bn::ui::FileDialogs
{
  public:
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answer.isEmpty()) return false;
        request.fileName = answer;
        return true;
    }
    bool getSaveFileName(QWidget* parent, bn::ui::FileDialogRequest& request) override
    {
        return getOpenFileName(parent, request);
    }
    QString answer;
    std::vector<bn::ui::FileDialogRequest> requests;
};

// The texts a user sees on a window: its title, its tabs and every label, button and group.
inline QStringList VisibleTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (auto* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window)) texts << label->text();
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window)) texts << button->text();
    for (auto* group : window->findChildren<QGroupBox*>())
        texts << group->title();
    for (auto* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    return texts;
}

class PanesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        translator.LoadLanguageFile(std::string(BN_BRENNIC_RES_DIR) + "/Languages/English.xml");
        bn::ui::Dialog::setTranslation([this](QWidget* w) { translator.TranslateChildControls(w); });
        previousParams = g_pParams;
        g_pParams = &params;
        previousMessages = bn::ui::installMessageBoxes(&messages);
        previousFiles = bn::ui::installFileDialogs(&files);
    }
    void TearDown() override
    {
        bn::ui::installMessageBoxes(previousMessages);
        bn::ui::installFileDialogs(previousFiles);
        g_pParams = previousParams;
        bn::ui::Dialog::setTranslation({});
    }

    // Runs `act` on the modal dialog once its loop runs (exec() called after this).
    static void WhenModal(std::function<void(QDialog*)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            act(dialog);
        });
    }

    // First, so that widgets of derived fixtures find the application object.
    QApplication& application = qtApp();
    TempRegistry registry;
    LanguageTranslator translator; // becomes g_pTranslator
    CParams params;
    RecordingMessages messages;
    ScriptedFiles files;

  private:
    CParams* previousParams = nullptr;
    bn::ui::MessageBoxes* previousMessages = nullptr;
    bn::ui::FileDialogs* previousFiles = nullptr;
};

// A dialog test whose links go to a recording handler instead of the desktop.
class LinksTest : public PanesTest
{
  protected:
    void SetUp() override
    {
        PanesTest::SetUp();
        bn::ui::setLinkHandler([this](const QString& address) {
            opened << address;
            return handlerAnswer;
        });
    }
    void TearDown() override
    {
        bn::ui::setLinkHandler({});
        PanesTest::TearDown();
    }
    QStringList opened;
    bool handlerAnswer = true;
};

} // namespace bn::test
