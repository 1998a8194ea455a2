// The synchronisation switches: the registry values they write, what the connected adapter and the
// settings are told, the undo list they empty, their check marks, and a write that fails.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "common/RegistrySwitch.h"
#include "TopicCommandsFixture.h"
#include "support/TempRegistry.h"

namespace bn::test
{
namespace
{

class TopicSyncTest : public TopicCommandsFixture
{
  protected:
    void SetUp() override
    {
        TopicCommandsFixture::SetUp();
        ConnectApplication();
        commands->SetSyncSourceChooser([this] {
            ++asked;
            return choice;
        });
        task = Add(nullptr, u"A");
    }

    // Leaves one step in the undo list, so that a test sees whether a command empties it.
    void RecordUndoStep() { task->SaveChanges(ChangeTopic); }
    size_t UndoSteps() { return Model()->UndoCount(); }
    bn::ui::CommandState Update(unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(commands->onUpdate(id, state)) << id;
        return state;
    }
    std::u16string Settings(const char16_t* name) { return valueOf(HKEY_LOCAL_MACHINE, kBrennicSettingsKey, name); }
    void Run(unsigned id)
    {
        calls.clear();
        ASSERT_TRUE(commands->onCommand(id)) << id;
    }

    TempRegistry registry;
    std::optional<SyncSource> choice = SyncSource::HostApplication;
    int asked = 0;
    CTask* task = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(TopicSyncTest, AllEventsStartsOnAndTurnsOffWithoutAskingThenOnAfterTheDirectionIsChosen)
{
    EXPECT_TRUE(Update(cmd::SyncAllEvents).checked); // no value yet
    RecordUndoStep();
    Run(cmd::SyncAllEvents);
    EXPECT_EQ(Settings(u"SyncAllEvents"), u"FALSE");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(calls, Calls{"SyncEvents(off)"});
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_FALSE(Update(cmd::SyncAllEvents).checked);
    EXPECT_FALSE(CTopicCommands::IsSyncAllEvents());

    // Cancel in the direction choice changes nothing.
    choice.reset();
    RecordUndoStep();
    Run(cmd::SyncAllEvents);
    EXPECT_EQ(Settings(u"SyncAllEvents"), u"FALSE");
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(UndoSteps(), 1u);

    // Turning it on brings the maps together first, in the chosen direction.
    for (const auto& [source, refresh] : {std::pair{SyncSource::HostApplication, "Refresh(on)"},
                                          std::pair{SyncSource::ThisProgram, "Refresh(off)"}}) {
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncAllEvents", false));
        choice = source;
        Run(cmd::SyncAllEvents);
        EXPECT_EQ(Settings(u"SyncAllEvents"), u"TRUE");
        EXPECT_EQ(calls, (Calls{refresh, "SyncEvents(on)"}));
        EXPECT_EQ(UndoSteps(), 0u);
    }
}

TEST_F(TopicSyncTest, InkNotesToggleAndKeepTheUndoList)
{
    EXPECT_TRUE(Update(cmd::SyncTabletTopicNotes).checked);
    RecordUndoStep();
    Run(cmd::SyncTabletTopicNotes);
    EXPECT_EQ(Settings(u"SyncTabletTopicNotes"), u"FALSE");
    EXPECT_EQ(calls, Calls{"SyncTabletTopicNotes(off)"});
    EXPECT_FALSE(Update(cmd::SyncTabletTopicNotes).checked);
    Run(cmd::SyncTabletTopicNotes);
    EXPECT_EQ(Settings(u"SyncTabletTopicNotes"), u"TRUE");
    EXPECT_EQ(calls, Calls{"SyncTabletTopicNotes(on)"});
    EXPECT_EQ(UndoSteps(), 1u);
}

TEST_F(TopicSyncTest, OnlyOneMapShowsItsModeKeepsTheSettingsInStepAndRefreshesOnlyWhileEventsAreSynchronised)
{
    // The update follows the registry, which the adapters may change too.
    params.SyncOnlyOneMap = 1;
    EXPECT_FALSE(Update(cmd::SyncOnlyOneMap).checked);
    EXPECT_EQ(params.SyncOnlyOneMap, 0);
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    EXPECT_TRUE(Update(cmd::SyncOnlyOneMap).checked);
    EXPECT_EQ(params.SyncOnlyOneMap, 1);

    RecordUndoStep();
    Run(cmd::SyncOnlyOneMap);
    EXPECT_EQ(Settings(u"SyncOnlyOneMap"), u"FALSE");
    EXPECT_EQ(params.SyncOnlyOneMap, 0);
    EXPECT_EQ(calls, Calls{"Refresh(off)"});
    EXPECT_EQ(UndoSteps(), 0u);

    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncAllEvents", false));
    RecordUndoStep();
    Run(cmd::SyncOnlyOneMap);
    EXPECT_EQ(Settings(u"SyncOnlyOneMap"), u"TRUE");
    EXPECT_EQ(params.SyncOnlyOneMap, 1);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(TopicSyncTest, FontsFollowTheSettingsAndLiveUnderTheProgramKey)
{
    params.SyncFont = 1;
    EXPECT_TRUE(Update(cmd::SyncFonts).checked);
    Run(cmd::SyncFonts);
    EXPECT_EQ(params.SyncFont, 0);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, kBrennicKey, u"SyncFont"), u"FALSE");
    EXPECT_EQ(Settings(u"SyncFont"), u"<missing>");
    EXPECT_EQ(calls, Calls{"Refresh(off)"});
    EXPECT_FALSE(Update(cmd::SyncFonts).checked);

    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncAllEvents", false));
    RecordUndoStep();
    Run(cmd::SyncFonts);
    EXPECT_EQ(params.SyncFont, 1);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, kBrennicKey, u"SyncFont"), u"TRUE");
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(TopicSyncTest, RefreshGoesTheChosenWayAndEmptiesTheUndoListEvenWithoutAnAdapter)
{
    choice = SyncSource::ThisProgram;
    Run(cmd::Refresh);
    EXPECT_EQ(calls, Calls{"Refresh(off)"});

    choice.reset();
    RecordUndoStep();
    Run(cmd::Refresh);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(UndoSteps(), 1u);

    app->SetConnectedAdapter(nullptr);
    choice = SyncSource::HostApplication;
    Run(cmd::Refresh);
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(TopicSyncTest, ASwitchThatCannotBeWrittenSaysSoAndTellsNoOne)
{
    // A store folder that cannot be made: every write is refused, every read finds nothing.
    registry.use("/dev/null/registry");
    params.SyncFont = 1;
    params.SyncOnlyOneMap = 0;
    RecordUndoStep();
    for (unsigned id : {cmd::SyncAllEvents, cmd::SyncTabletTopicNotes, cmd::SyncOnlyOneMap, cmd::SyncFonts}) {
        boxes.texts.clear();
        Run(id);
        EXPECT_EQ(boxes.texts.size(), 1u) << id;
        EXPECT_EQ(calls, Calls{}) << id;
    }
    EXPECT_EQ(params.SyncFont, 1);
    EXPECT_EQ(params.SyncOnlyOneMap, 0);
    EXPECT_EQ(UndoSteps(), 1u);
}

} // namespace
} // namespace bn::test
