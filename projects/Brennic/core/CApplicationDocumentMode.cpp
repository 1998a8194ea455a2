// Where the document-mode dialog keeps its choice (one map or several while synchronised).
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IApplicationDialogs.h"
#include "common/RegistrySwitch.h"
#include "platform/registry/Registry.h"

namespace
{

constexpr char16_t kSyncOnlyOneMap[] = u"SyncOnlyOneMap";

} // namespace

bool DocumentModeStartsSingle()
{
    return IsRegistrySwitchTrue(ReadRegistrySwitch(kBrennicSettingsKey, kSyncOnlyOneMap));
}

bool StoreDocumentModeChoice(bool single)
{
    if (WriteRegistrySwitch(kBrennicSettingsKey, kSyncOnlyOneMap, single) != ERROR_SUCCESS) return false;
    if (g_pParams) g_pParams->SyncOnlyOneMap = single ? 1 : 0;
    return true;
}
