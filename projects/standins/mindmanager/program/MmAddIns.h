// The add-ins of one start of the editor: each ProgID listed under HKLM
// SOFTWARE\Mindjet\MindManager\<version>\AddIns whose LoadBehavior has bit 2 is created in this
// process and connected; at the end each is told the editor shuts down, disconnected and released,
// and the commands it added go with it.
#pragma once
#include "platform/com/ComPtr.h"

#include <functional>
#include <string>
#include <vector>

struct IDispatch;
struct IDTExtensibility2;

namespace bn::standins::mm {

class MmCommandTable;

class MmAddIns {
public:
    struct Loaded {
        std::u16string progId;
        std::u16string name; // FriendlyName, else the ProgID
        com::CComPtr<IDTExtensibility2> addIn;
        // The ProgIDs its commands were added under: an add-in names itself as it likes there.
        std::vector<std::u16string> commandProgIds;
    };

    // `report` hears why an add-in was skipped ("<ProgID>: <reason>").
    MmAddIns(int version, std::function<void(const std::string&)> report);
    MmAddIns(const MmAddIns&) = delete;
    MmAddIns& operator=(const MmAddIns&) = delete;
    ~MmAddIns();

    // The add-ins' key of this version.
    static std::u16string registryKey(int version);

    // Creates and connects every add-in due at start (OnConnection, then OnStartupComplete for all);
    // one that fails is reported and its commands leave `commands`.
    void load(IDispatch* application, MmCommandTable* commands);
    // OnBeginShutdown for all, then OnDisconnection(0) and release one by one, each add-in's commands
    // leaving `commands`. Safe to call again.
    void unload(MmCommandTable* commands);

    const std::vector<Loaded>& loaded() const { return loaded_; }
    const std::vector<std::string>& failures() const { return failures_; }

private:
    void fail(const std::u16string& progId, const std::string& reason, HRESULT hr);
    // Notes the ProgIDs of the commands that joined `commands` since it held `before` of them.
    static void noteCommands(Loaded& addIn, const MmCommandTable* commands, size_t before);
    static void removeCommands(const Loaded& addIn, MmCommandTable* commands);

    int version_;
    std::function<void(const std::string&)> report_;
    std::vector<Loaded> loaded_;
    std::vector<std::string> failures_;
    bool unloading_ = false;
};

} // namespace bn::standins::mm
