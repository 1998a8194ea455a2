// An ink control on a topic of a fresh tree, with a recording host and its dialogs answered by
// the test. Notes hold the drawing layer's documents, as in the program.
#pragma once
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawEditor.h"
#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/CDrawTool.h"
#include "Brennic/notes/CInkControl.h"
#include "platform/ink/Ink.h"
#include "platform/ink/Overlay.h"
#include "support/FakeInkControlHost.h"
#include "support/QtApp.h"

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
    QString AskObjectFile() override { return objectFile; }
    std::optional<COLORREF> AskCustomColor(COLORREF) override { return customColor; }
    void Tell(const QString& text) override { messages.push_back(text.toStdU16String()); }
    bool Ask(const QString& question) override
    {
        questions.push_back(question.toStdU16String());
        return answerYes;
    }

    std::vector<std::u16string> dialogTexts;
    bool dialogAccepts = true;
    std::u16string dialogAnswer;
    QString picturePath;
    QString objectFile;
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
    static void SetUpTestSuite()
    {
        qtApp();
        InstallDrawDocFactory();
    }

    void SetUp() override
    {
        CurrentToolKind = DrawToolKind::Select;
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
        control = std::make_unique<ScriptedInkControl>(&host);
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
    // The note's drawing the control shows.
    CDrawDoc& Drawing() const { return *control->DrawEditor()->GetDocument(); }
    CDrawObj* AddRect(DrawRect r) const { return Drawing().Add(std::make_unique<CDrawRect>(r)); }
    CDrawObj* AddPicture(DrawRect r) const
    {
        QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
        image.fill(Qt::green);
        return Drawing().Add(std::make_unique<CDrawImage>(r, *DrawPicture::FromImage(image)));
    }
    std::vector<CDrawObj*> Objects() const
    {
        std::vector<CDrawObj*> objects;
        for (const auto& o : Drawing().GetObjects())
            objects.push_back(o.get());
        return objects;
    }

    CParams params;
    CParams* previousParams = nullptr;
    bn::com::CComPtr<CTaskTree> tree;
    CTask* task = nullptr;
    FakeInkControlHost host;
    RecordingInkEvents events;
    std::unique_ptr<ScriptedInkControl> control;
};

} // namespace bn::test
