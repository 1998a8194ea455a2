/*
 * Toggles the synchronisation switches behind the sync menu and reports their check state. Each
 * toggle reads the current value, writes the flipped value through WriteSyncSwitch, and only after
 * that write succeeds updates m_params, tells the connected adapter and clears the undo history.
 * The registry switches are read afresh on every toggle and update. The font switch is the
 * exception: it is read from m_params.SyncFont. OnSyncCommand and OnUpdateSyncCommand map the five
 * command ids to their handlers and answer false for any other id.
 */
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/LanguageTranslator.h"
#include "common/RegistrySwitch.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/core/Globals.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Prompts.h"

namespace {

constexpr char16_t kSyncAllEvents[] = u"SyncAllEvents";
constexpr char16_t kSyncTabletTopicNotes[] = u"SyncTabletTopicNotes";
constexpr char16_t kSyncOnlyOneMap[] = u"SyncOnlyOneMap";
constexpr char16_t kSyncFont[] = u"SyncFont";

// A switch that is on unless it reads "FALSE": a missing value is on.
bool IsOnUnlessFalse(const char16_t* name)
{
    const std::optional<std::u16string> text = ReadRegistrySwitch(kBrennicSettingsKey, name);
    // The comparison is exact and case-sensitive, so a value such as "false" or "0" still counts
    // as on.
    return !text || *text != u"FALSE";
}

VARIANT_BOOL ToVariant(bool on)
{
    return on ? VARIANT_TRUE : VARIANT_FALSE;
}

QString Translate(std::u16string_view key)
{
    // Without a translator the key is shown as it stands, so the warning's title would read
    // "sBrennicPro".
    return QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key));
}

} // namespace

bool CTopicCommands::IsSyncAllEvents()
{
    return IsOnUnlessFalse(kSyncAllEvents);
}

IBNAdapter* CTopicCommands::ConnectedAdapter() const
{
    return m_pApplication ? m_pApplication->GetConnectedAdapter() : nullptr;
}

bool CTopicCommands::WriteSyncSwitch(const char16_t* subKey, const char16_t* name, bool on)
{
    // Callers return at once on false, so a failed write leaves m_params, the adapter and the undo
    // history untouched.
    if (WriteRegistrySwitch(subKey, name, on) == ERROR_SUCCESS) return true;
    // The adapters read the registry, so a switch that did not reach it must not be told to
    // anyone as if it had.
    bn::ui::messageBoxes().show(m_tree.Window(), Translate(u"sSyncSwitchNotSaved"), Translate(u"sBrennicPro"),
                                bn::ui::MessageIcon::Warning, bn::ui::MessageButtons::Ok);
    return false;
}

void CTopicCommands::ClearUndo()
{
    // Steps recorded before a synchronisation no longer fit the map.
    if (CTaskTree* tree = m_tree.GetTaskTree()) tree->ClearUndo();
}

void CTopicCommands::OnSyncAllEvents()
{
    // Turning the switch on first asks for a source, and a cancel, or having no chooser, writes
    // nothing. Turning it off skips the question.
    const bool on = !IsSyncAllEvents();
    std::optional<SyncSource> source;
    if (on) {
        source = m_chooseSyncSource ? m_chooseSyncSource() : std::nullopt;
        if (!source) return;
    }
    if (!WriteSyncSwitch(kBrennicSettingsKey, kSyncAllEvents, on)) return;
    if (IBNAdapter* adapter = ConnectedAdapter()) {
        // The refresh gets VARIANT_TRUE only when the host application was chosen; it runs before
        // SyncEvents is switched on.
        if (on) adapter->Refresh(ToVariant(*source == SyncSource::HostApplication));
        adapter->SyncEvents(ToVariant(on));
    }
    // The undo history is cleared even without a connected adapter.
    ClearUndo();
}

void CTopicCommands::OnSyncTabletTopicNotes()
{
    // A missing value reads as on, so the first toggle of a fresh setup writes off.
    const bool on = !IsOnUnlessFalse(kSyncTabletTopicNotes);
    if (!WriteSyncSwitch(kBrennicSettingsKey, kSyncTabletTopicNotes, on)) return;
    if (IBNAdapter* adapter = ConnectedAdapter()) adapter->SyncTabletTopicNotes(ToVariant(on));
}

void CTopicCommands::OnSyncOnlyOneMap()
{
    const bool on = !IsRegistrySwitchTrue(ReadRegistrySwitch(kBrennicSettingsKey, kSyncOnlyOneMap));
    if (!WriteSyncSwitch(kBrennicSettingsKey, kSyncOnlyOneMap, on)) return;
    // The in-memory copy follows only once the registry holds the new value.
    m_params.SyncOnlyOneMap = on ? 1 : 0;
    // The adapter refreshes with VARIANT_FALSE, and only while all events are synchronised.
    if (IBNAdapter* adapter = ConnectedAdapter(); adapter && IsSyncAllEvents()) adapter->Refresh(VARIANT_FALSE);
    ClearUndo();
}

void CTopicCommands::OnSyncFonts()
{
    // Any stored value other than 1 reads as off, so 0 or 2 both toggle to on. The switch is
    // written under kBrennicKey, not the settings key.
    const bool on = m_params.SyncFont != 1;
    if (!WriteSyncSwitch(kBrennicKey, kSyncFont, on)) return;
    m_params.SyncFont = on ? 1 : 0;
    if (IBNAdapter* adapter = ConnectedAdapter(); adapter && IsSyncAllEvents()) adapter->Refresh(VARIANT_FALSE);
    ClearUndo();
}

void CTopicCommands::OnRefresh()
{
    // The source is asked each time. A cancel does nothing at all, not even clearing undo.
    const std::optional<SyncSource> source = m_chooseSyncSource ? m_chooseSyncSource() : std::nullopt;
    if (!source) return;
    if (IBNAdapter* adapter = ConnectedAdapter()) adapter->Refresh(ToVariant(*source == SyncSource::HostApplication));
    ClearUndo();
}

void CTopicCommands::OnUpdateSyncAllEvents(bn::ui::CommandState& state)
{
    state.enabled = true;
    state.checked = IsSyncAllEvents();
}

void CTopicCommands::OnUpdateSyncTabletTopicNotes(bn::ui::CommandState& state)
{
    state.enabled = true;
    state.checked = IsOnUnlessFalse(kSyncTabletTopicNotes);
}

void CTopicCommands::OnUpdateSyncOnlyOneMap(bn::ui::CommandState& state)
{
    // The settings follow the registry each time, since the adapters may change it too.
    const bool on = IsRegistrySwitchTrue(ReadRegistrySwitch(kBrennicSettingsKey, kSyncOnlyOneMap));
    // Updating the menu check also brings m_params into line with the registry.
    m_params.SyncOnlyOneMap = on ? 1 : 0;
    state.enabled = true;
    state.checked = on;
}

void CTopicCommands::OnUpdateSyncFonts(bn::ui::CommandState& state)
{
    state.enabled = true;
    // Unlike the other switches, the check comes from m_params alone, not from the registry.
    state.checked = m_params.SyncFont == 1;
}

bool CTopicCommands::OnSyncCommand(unsigned id)
{
    switch (id) {
    case cmd::SyncAllEvents: OnSyncAllEvents(); return true;
    case cmd::SyncTabletTopicNotes: OnSyncTabletTopicNotes(); return true;
    case cmd::SyncOnlyOneMap: OnSyncOnlyOneMap(); return true;
    case cmd::SyncFonts: OnSyncFonts(); return true;
    case cmd::Refresh: OnRefresh(); return true;
    default: return false;
    }
}

bool CTopicCommands::OnUpdateSyncCommand(unsigned id, bn::ui::CommandState& state)
{
    switch (id) {
    case cmd::SyncAllEvents: OnUpdateSyncAllEvents(state); return true;
    case cmd::SyncTabletTopicNotes: OnUpdateSyncTabletTopicNotes(state); return true;
    case cmd::SyncOnlyOneMap: OnUpdateSyncOnlyOneMap(state); return true;
    case cmd::SyncFonts: OnUpdateSyncFonts(state); return true;
    // Refresh is never a checked item, so `checked` is left as the caller set it.
    case cmd::Refresh: state.enabled = true; return true;
    default: return false;
    }
}
