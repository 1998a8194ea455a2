// The property commands with dialogs: font (from the dialog and from the formatting bar's boxes),
// transparency, lock and unlock, and the per-level fonts page. Each change is one undo step and
// goes out to the connected adapter; locked topics of the selection keep what they have; the lock
// keeps only a hash of its password, and the password reaches no file.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/IApplicationHost.h"
#include "Brennic/core/LockPassword.h"
#include "Brennic/treeview/ITopicPropertyDialogs.h"
#include "TopicCommandsFixture.h"
#include "support/TempEnv.h"

#include <filesystem>

namespace bn::test
{
namespace
{

using bn::com::CComBSTR;

// Dialogs that keep what they were started with and answer from a script.
class ScriptedDialogs final : public ITopicPropertyDialogs
{
  public:
    // Records what the dialog was shown; it writes the scripted font and colour back only when ok.
    bool ChooseFont(TaskFont& f, COLORREF& c) override
    {
        shownFont = f;
        shownColour = c;
        if (!ok) return false;
        f = font;
        c = colour;
        return true;
    }
    bool ChooseTransparency(int& a) override
    {
        shownAlpha = a;
        if (ok) a = alpha;
        return ok;
    }
    // Writes the password and the notes flag even when ok is false, so Cancel is told apart by the
    // result alone.
    bool AskLock(ITask*, std::u16string& p, bool& notes) override
    {
        p = password;
        notes = lockNotes;
        return ok;
    }
    bool AskUnlockPassword(std::u16string& p) override
    {
        p = password;
        return ok;
    }
    bool ShowTopicFonts() override
    {
        ++fontPages;
        return ok;
    }

    bool ok = true;
    TaskFont font;
    COLORREF colour = 0;
    int alpha = 255;
    std::u16string password;
    bool lockNotes = false;
    TaskFont shownFont;
    // Values no command would pass, so a dialog that never opened shows up in the checks.
    COLORREF shownColour = 0xFFFFFFFF;
    int shownAlpha = -1;
    int fontPages = 0;
};

// A height of -16 pixels is 12 points at 96 dpi, the size the formatting-bar test passes.
const TaskFont kArial12{u"Arial", -16, 400, 0, 0, 0};

class TopicPropertyDialogsTest : public TopicCommandsFixture
{
  protected:
    void SetUp() override
    {
        TopicCommandsFixture::SetUp();
        // Connects the adapter so that each topic update shows up in calls as TaskUpdate(id).
        ConnectApplication();
        commands->SetPropertyDialogs(&dialogs);
        a = Add(nullptr, u"A");
        b = Add(nullptr, u"B");
        locked = Add(nullptr, u"L");
        locked->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
        for (CTask* t : {a, b, locked})
            t->InternalSetFont(kArial12);
        b->InternalSetFont({u"Tahoma", -30, 700, 1, 0, 0});
        // Zeroes the masks and then the undo list, so each test sees only what its commands set
        // and add.
        for (CTask* t : {a, b, locked})
            t->put_ModifyMask(0);
        Model()->ClearUndo();
        // New topics became current as they were added; each test chooses its own.
        tree->ClearSelection();
        tree->ClearCurrentTask();
    }
    void TearDown() override
    {
        // One test changes the host connection mode; setting it back keeps that mode from reaching
        // later tests.
        ModelHook<IApplicationHost>::Get().SetHostConnectionMode(HostStandAlone);
        TopicCommandsFixture::TearDown();
    }

    bool Enabled(unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(commands->onUpdate(id, state)) << id;
        return state.enabled;
    }
    void Run(unsigned id)
    {
        // Clears the recorded calls and box texts, so each check sees only this command's effects.
        calls.clear();
        boxes.texts.clear();
        ASSERT_TRUE(commands->onCommand(id)) << id;
    }
    std::string Update(CTask* t) { return "TaskUpdate(" + std::to_string(t->InternalGetID()) + ")"; }
    UINT Mask(CTask* t)
    {
        UINT mask = 0;
        t->get_ModifyMask(&mask);
        return mask;
    }
    CComBSTR StoredPassword(CTask* t)
    {
        CComBSTR stored;
        // Only the stored password is read; the two lock flags are not asked for.
        t->GetLockInfo(nullptr, nullptr, &stored);
        return stored;
    }

    ScriptedDialogs dialogs;
    CTask *a = nullptr, *b = nullptr, *locked = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(TopicPropertyDialogsTest, FontStartsFromTheCurrentTopicAndChangesEveryUnlockedSelectedTopicInOneUndoStep)
{
    // The top byte is set so the test can check that only the low 24 bits, 0x336699, reach the
    // dialog.
    a->InternalSetForeColor(0x01336699);
    // The last topic selected is current, so the dialog starts from a's font. The locked L is
    // skipped, so updates go to b and then a.
    Select({b, locked, a}); // `a` is current
    EXPECT_TRUE(Enabled(cmd::ChangeFont));
    dialogs.font = {u"Tahoma", -24, 700, 1, 1, 0};
    dialogs.colour = 0x0000FF;
    Run(cmd::ChangeFont);
    EXPECT_EQ(dialogs.shownFont, kArial12);
    EXPECT_EQ(dialogs.shownColour, 0x00336699u); // the colour's low 24 bits
    for (CTask* t : {a, b}) {
        EXPECT_EQ(*t->InternalGetFont(), dialogs.font);
        EXPECT_EQ(t->InternalGetForeColor(), 0x0000FFu);
        EXPECT_EQ(Mask(t), UINT(BNUpdateCaption));
    }
    EXPECT_EQ(*locked->InternalGetFont(), kArial12);
    EXPECT_EQ(calls, (Calls{Update(b), Update(a)})); // in selection order
    // Two topics changed, but one undo step restores both.
    EXPECT_EQ(Model()->UndoStepCount(), 1u);
    commands->OnUndo();
    EXPECT_EQ(*a->InternalGetFont(), kArial12);
    // Undo gives b back its own Tahoma -30, not the current topic's font.
    EXPECT_EQ(b->InternalGetFont()->faceName, u"Tahoma");
    EXPECT_EQ(b->InternalGetFont()->height, -30);

    dialogs.ok = false; // Cancel
    Run(cmd::ChangeFont);
    EXPECT_EQ(*a->InternalGetFont(), kArial12);
    EXPECT_TRUE(calls.empty());
    // Cancel adds no step, so after the undo above there is nothing left to undo.
    EXPECT_EQ(Model()->UndoCount(), 0u);
}

TEST_F(TopicPropertyDialogsTest, FontIsNotOfferedWithoutATopicForInkOrUnderALock)
{
    EXPECT_FALSE(Enabled(cmd::ChangeFont));
    // A child of a locked topic is locked through it, so neither font nor transparency is offered
    // and running the command changes nothing.
    CTask* child = Add(locked, u"L1");
    Select({child});
    EXPECT_FALSE(Enabled(cmd::ChangeFont));
    EXPECT_FALSE(Enabled(cmd::Transparent));
    Run(cmd::ChangeFont);
    EXPECT_TRUE(calls.empty());
    // An ink topic has no text caption, so font is not offered, but transparency still is.
    a->put_IsTabletTask(VARIANT_TRUE);
    Select({a});
    EXPECT_FALSE(Enabled(cmd::ChangeFont));
    EXPECT_TRUE(Enabled(cmd::Transparent));
}

TEST_F(TopicPropertyDialogsTest, TheBarsFaceAndSizeChangeNothingWhenTheCurrentTopicHasThem)
{
    CTask* ink = Add(nullptr, u"I");
    ink->InternalSetFont(kArial12);
    ink->put_IsTabletTask(VARIANT_TRUE);
    Select({b, locked, ink, a});
    // Arial at 12 points matches the current topic a, so nothing changes even though b differs.
    // The bar compares only with the current topic.
    commands->ApplyToolbarFont(u"Arial", 12); // 16 pixels are 12 points at 96 dpi
    EXPECT_EQ(Model()->UndoCount(), 0u);
    EXPECT_EQ(b->InternalGetFont()->faceName, u"Tahoma");

    calls.clear();
    // b also takes a's height of -16 and weight of 400, not just the new face; locked L and the
    // ink topic keep Arial.
    commands->ApplyToolbarFont(u"Tahoma", 12);
    // The current topic's font with the new face, for every text caption that is not locked.
    const TaskFont tahoma{u"Tahoma", -16, 400, 0, 0, 0};
    EXPECT_EQ(*a->InternalGetFont(), tahoma);
    EXPECT_EQ(*b->InternalGetFont(), tahoma);
    EXPECT_EQ(*locked->InternalGetFont(), kArial12);
    EXPECT_EQ(*ink->InternalGetFont(), kArial12);
    EXPECT_EQ(calls, (Calls{Update(b), Update(a)}));
    EXPECT_EQ(Model()->UndoStepCount(), 1u);

    // 20 points at 96 dpi is 20 × 96 / 72 ≈ 26.7 pixels, stored as -27.
    commands->ApplyToolbarFont(u"", 20); // no face chosen: the face stays
    EXPECT_EQ(*a->InternalGetFont(), (TaskFont{u"Tahoma", -27, 400, 0, 0, 0}));
    EXPECT_EQ(Model()->UndoStepCount(), 2u);
    commands->OnUndo();
    commands->OnUndo();
    EXPECT_EQ(*a->InternalGetFont(), kArial12);
    EXPECT_EQ(b->InternalGetFont()->height, -30);
}

TEST_F(TopicPropertyDialogsTest, TransparencyStartsFromTheCurrentTopicAndIsOneUndoStep)
{
    a->InternalSetAlpha(200);
    Select({b, locked, a});
    dialogs.alpha = 60;
    Run(cmd::Transparent);
    // The dialog starts from the current topic a's 200, not from b.
    EXPECT_EQ(dialogs.shownAlpha, 200);
    EXPECT_EQ(a->InternalGetAlpha(), 60);
    EXPECT_EQ(b->InternalGetAlpha(), 60);
    EXPECT_EQ(locked->InternalGetAlpha(), 255);
    EXPECT_EQ(calls, (Calls{Update(b), Update(a)}));
    commands->OnUndo();
    EXPECT_EQ(a->InternalGetAlpha(), 200);
    // Undo gives each topic back its own value, so b returns to 255 rather than a's 200.
    EXPECT_EQ(b->InternalGetAlpha(), 255);

    dialogs.ok = false;
    Run(cmd::Transparent);
    EXPECT_EQ(a->InternalGetAlpha(), 200);
    EXPECT_EQ(Model()->UndoCount(), 0u);
}

TEST_F(TopicPropertyDialogsTest, LockKeepsOnlyAHashAndUnlockWantsTheExactPassword)
{
    Select({a});
    EXPECT_TRUE(Enabled(cmd::LockTopic));
    EXPECT_FALSE(Enabled(cmd::UnlockTopic));
    dialogs.password = u"";
    // An empty password leaves the topic unlocked and shows no message.
    Run(cmd::LockTopic); // an empty password locks nothing
    EXPECT_FALSE(a->IsLocked());
    EXPECT_TRUE(boxes.texts.empty());

    dialogs.password = u"Tr0ub4dor&3";
    dialogs.lockNotes = true;
    Run(cmd::LockTopic);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_TRUE(a->IsNotesLocked());
    const CComBSTR stored = StoredPassword(a);
    EXPECT_TRUE(IsHashedLockPassword(stored.view()));
    // The stored form holds no part of the typed password, not even without its last characters.
    EXPECT_EQ(stored.view().find(u"Tr0ub4dor"), std::u16string_view::npos);
    EXPECT_EQ(calls, (Calls{Update(a)}));
    EXPECT_EQ(boxes.texts, (std::vector<QString>{"sTaskLocked"}));
    EXPECT_EQ(Model()->UndoCount(), 1u);
    EXPECT_FALSE(Enabled(cmd::LockTopic));
    EXPECT_TRUE(Enabled(cmd::UnlockTopic));

    struct Case {
        const char16_t* typed;
        bool opens;
    };
    // Case, a trailing space and an empty entry all fail; only the exact text opens the lock.
    for (const Case& c :
         {Case{u"tr0ub4dor&3", false}, Case{u"Tr0ub4dor&3 ", false}, Case{u"", false}, Case{u"Tr0ub4dor&3", true}}) {
        dialogs.password = c.typed;
        Run(cmd::UnlockTopic);
        EXPECT_EQ(a->IsLocked(), !c.opens);
        EXPECT_EQ(boxes.texts, (std::vector<QString>{c.opens ? "sTaskUnLocked" : "sPasswordIncorrect"}));
        EXPECT_EQ(calls, c.opens ? Calls{Update(a)} : Calls{});
        // A failed unlock adds no undo step; the one that opens the lock adds a second.
        EXPECT_EQ(Model()->UndoCount(), c.opens ? 2u : 1u);
    }
    // The password and the notes lock stay for the next lock.
    EXPECT_EQ(StoredPassword(a).view(), stored.view());
    EXPECT_TRUE(a->IsNotesLocked());
    // The first undo relocks the topic, and the second undoes the lock itself.
    commands->OnUndo();
    EXPECT_TRUE(a->IsLocked());
    commands->OnUndo();
    EXPECT_FALSE(a->IsLocked());

    dialogs.ok = false; // Cancel
    Run(cmd::LockTopic);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(TopicPropertyDialogsTest, ThePasswordReachesNoFile)
{
    const std::string secret = "Corr3ct-H0rse-Battery";
    const std::u16string secret16(secret.begin(), secret.end());
    Select({a});
    dialogs.password = secret16;
    Run(cmd::LockTopic);
    dialogs.password = u"wrong";
    Run(cmd::UnlockTopic);
    dialogs.password = secret16;
    Run(cmd::UnlockTopic);
    ASSERT_FALSE(a->IsLocked());
    std::string utf16;
    for (char c : secret)
        utf16 += std::string{c, '\0'};
    // Scans every file under the temporary root for the secret in either encoding.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tempRoot())) {
        if (!entry.is_regular_file()) continue;
        const std::string content = readFile(entry.path().string());
        EXPECT_EQ(content.find(secret), std::string::npos) << entry.path();
        EXPECT_EQ(content.find(utf16), std::string::npos) << entry.path();
    }
    for (const QString& text : boxes.texts)
        EXPECT_FALSE(text.contains(QString::fromStdString(secret)));
}

TEST_F(TopicPropertyDialogsTest, LockAndUnlockAreForOneTopicOutsideAHostConnection)
{
    CTask* child = Add(locked, u"L1");
    // The child is locked through its parent L, so it can be neither locked nor unlocked.
    Select({child}); // locked only through its parent
    EXPECT_FALSE(Enabled(cmd::LockTopic));
    EXPECT_FALSE(Enabled(cmd::UnlockTopic));
    Select({locked});
    EXPECT_TRUE(Enabled(cmd::UnlockTopic));
    // While synchronised with a host, unlock is not offered and running it with the right password
    // does nothing. Sent-to mode offers it again.
    ModelHook<IApplicationHost>::Get().SetHostConnectionMode(HostSynchronised);
    EXPECT_FALSE(Enabled(cmd::UnlockTopic));
    dialogs.password = u"pw";
    Run(cmd::UnlockTopic);
    EXPECT_TRUE(locked->IsLocked());
    ModelHook<IApplicationHost>::Get().SetHostConnectionMode(HostSentTo);
    EXPECT_TRUE(Enabled(cmd::UnlockTopic));
    // With two topics selected, lock is neither offered nor done.
    Select({a, b});
    EXPECT_FALSE(Enabled(cmd::LockTopic));
    Run(cmd::LockTopic);
    EXPECT_FALSE(a->IsLocked());

    // A lock stored without a password opens with an empty entry.
    b->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u""));
    Select({b});
    dialogs.password = u"";
    Run(cmd::UnlockTopic);
    EXPECT_FALSE(b->IsLocked());
}

TEST_F(TopicPropertyDialogsTest, TopicFontsIsAlwaysOfferedAndDialogsNeedAWindow)
{
    EXPECT_TRUE(Enabled(cmd::TopicsLayout));
    Run(cmd::TopicsLayout);
    EXPECT_EQ(dialogs.fontPages, 1);

    // Without dialogs, every dialog command does nothing: no lock, no undo step and no new fonts
    // page.
    commands->SetPropertyDialogs(nullptr);
    Select({a});
    for (unsigned id : {cmd::ChangeFont, cmd::Transparent, cmd::LockTopic, cmd::TopicsLayout})
        Run(id);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_EQ(Model()->UndoCount(), 0u);
    EXPECT_EQ(dialogs.fontPages, 1);
}

} // namespace
} // namespace bn::test
