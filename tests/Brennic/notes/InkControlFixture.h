// An ink control on a topic of a fresh tree, with a recording host, a fake drawing layer and its
// dialogs answered by the test.
#pragma once
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/notes/CInkControl.h"
#include "platform/ink/Ink.h"
#include "platform/ink/Overlay.h"
#include "support/FakeInkControlHost.h"
#include "support/FakeInkDrawingLayer.h"
#include "support/OffscreenApp.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace bn::test
{

// The control with its dialogs answered from members instead of shown.
class ScriptedInkControl : public CInkControl
{
  public:
    using CInkControl::CInkControl;

    int RunRecoResultDialog(std::u16string& text) override
    {
        dialogTexts.push_back(text);
        if (!dialogAccepts) return 2;
        text = dialogAnswer.empty() ? text : dialogAnswer;
        return 1;
    }
    QString AskPicturePath() override { return picturePath; }
    std::optional<COLORREF> AskCustomColor(COLORREF) override { return customColor; }
    void ShowMessage(const std::u16string& key) override { messages.push_back(key); }
    bool AskYesNo(const std::u16string& key) override
    {
        questions.push_back(key);
        return answerYes;
    }

    std::vector<std::u16string> dialogTexts;
    bool dialogAccepts = true;
    std::u16string dialogAnswer;
    QString picturePath;
    std::optional<COLORREF> customColor;
    std::vector<std::u16string> messages;
    std::vector<std::u16string> questions;
    bool answerYes = true;
};

class RecordingInkEvents : public CInkControl::InkEvents
{
  public:
    void OnInkChanged() override { ++inkChanged; }
    void OnTextRecognized() override { ++textRecognized; }
    int inkChanged = 0;
    int textRecognized = 0;
};

class InkControlTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { offscreenApp(); }

    void SetUp() override
    {
        ASSERT_EQ(S_OK, bn::com::createObject(&tree));
        bn::com::CComPtr<ITask> added;
        ASSERT_EQ(S_OK, tree->AddTask(0, -1, bn::com::CComBSTR(u"Topic"), &added));
        task = static_cast<CTask*>(static_cast<ITask*>(added));
        previousParams = std::exchange(g_pParams, &params);
        host.task = task;
    }
    void TearDown() override
    {
        control.reset();
        g_pParams = previousParams;
    }

    ScriptedInkControl& Make(bool notes, QSize size = {400, 300})
    {
        control = std::make_unique<ScriptedInkControl>(&host, &drawing);
        if (notes) control->SetNotesMode();
        control->Create();
        control->SetInkEvents(&events);
        control->resize(size);
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        control->SetTabletData(u"");
        control->PrepareForTask();
        return *control;
    }

    // A stroke written with the mouse through window points.
    void Write(std::initializer_list<QPoint> path)
    {
        auto it = path.begin();
        QTest::mousePress(control.get(), Qt::LeftButton, {}, *it);
        for (++it; it != path.end(); ++it)
            QTest::mouseMove(control.get(), *it);
        QTest::mouseRelease(control.get(), Qt::LeftButton, {}, *(path.end() - 1));
    }

    const bn::ink::Ink& Ink() const { return control->Overlay().ink(); }

    CParams params;
    CParams* previousParams = nullptr;
    bn::com::CComPtr<CTaskTree> tree;
    CTask* task = nullptr;
    FakeInkControlHost host;
    FakeInkDrawingLayer drawing;
    RecordingInkEvents events;
    std::unique_ptr<ScriptedInkControl> control;
};

} // namespace bn::test
