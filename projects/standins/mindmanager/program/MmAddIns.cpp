/*
 * Reads the add-in list for this version from the registry and, for each entry marked to load at
 * start, creates the object in process and connects it. It records the command ProgIDs each add-in
 * added by comparing the command table's size before and after each call. Each failure becomes one
 * line, kept in failures_ and passed to report. Once all are connected, every loaded add-in hears
 * OnStartupComplete; unload undoes this in two passes and removes the add-ins' commands. The
 * destructor unloads with no command table, so then only the add-ins themselves are disconnected.
 */
#include "standins/mindmanager/program/MmAddIns.h"

#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/registry/Key.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/MmCommandTable.h"
#include "typelib/AddInDesigner.h"

#include <algorithm>
#include <cstdio>

namespace bn::standins::mm {

namespace {

constexpr LONG kConnectAtStartup = 1;  // ext_cm_Startup
constexpr LONG kHostShutdown = 0;      // ext_dm_HostShutdown
constexpr DWORD kLoadAtStartup = 0x2;  // LoadBehavior bit

// The one-element array an add-in gets with each call: VARIANT_TRUE, "place your buttons".
class CustomArray {
public:
    // If the vector cannot be made, array_ stays null, and each call is passed a pointer to null.
    CustomArray() : array_(SafeArrayCreateVector(VT_VARIANT, 0, 1))
    {
        if (!array_) return;
        VARIANT yes;
        VariantInit(&yes);
        yes.vt = VT_BOOL;
        yes.boolVal = VARIANT_TRUE;
        const LONG index = 0;
        // SafeArrayPutElement stores a copy of the VARIANT, and a VT_BOOL owns nothing, so yes
        // needs no clearing.
        SafeArrayPutElement(array_, &index, &yes);
    }
    ~CustomArray()
    {
        // This destroys whatever array_ holds at that point, which is the add-in's replacement if
        // it swapped one in through get().
        if (array_) SafeArrayDestroy(array_);
    }
    CustomArray(const CustomArray&) = delete;
    CustomArray& operator=(const CustomArray&) = delete;
    // Each call gets the array afresh: an add-in may replace or destroy what it was given.
    SAFEARRAY** get() { return &array_; }

private:
    SAFEARRAY* array_;
};

std::string hex(HRESULT hr)
{
    char text[16];
    // A code prints as eight upper-case hex digits with a 0x prefix, for example 0x80004005.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The add-in's own description of its failure, when it raised one.
std::string errorText()
{
    IErrorInfo* info = nullptr;
    // GetErrorInfo takes the thread's last error object and clears it, so a description is read
    // only once, by the first fail after the failing call.
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    BSTR description = nullptr;
    std::string text;
    if (SUCCEEDED(info->GetDescription(&description)) && description) text = com::utf16ToUtf8(com::bstrView(description));
    // SysFreeString accepts null, so the string is freed whether or not GetDescription gave one.
    SysFreeString(description);
    info->Release();
    return text;
}

} // namespace

MmAddIns::MmAddIns(int version, std::function<void(const std::string&)> report)
    : version_(version), report_(std::move(report))
{
}

MmAddIns::~MmAddIns() { unload(nullptr); }

std::u16string MmAddIns::registryKey(int version)
{
    // Version 5 has a key of its own; every other version reads the key of version 6.
    return u"SOFTWARE\\Mindjet\\MindManager\\" + std::u16string(version == 5 ? u"5" : u"6") + u"\\AddIns";
}

void MmAddIns::fail(const std::u16string& progId, const std::string& reason, HRESULT hr)
{
    // A line holds the ProgID, the reason and the code in hex, followed by the add-in's own
    // description after a colon when it raised one.
    std::string line = com::utf16ToUtf8(progId) + ": " + reason + " (" + hex(hr) + ")";
    const std::string why = errorText();
    if (!why.empty()) line += ": " + why;
    failures_.push_back(line);
    if (report_) report_(line);
}

void MmAddIns::noteCommands(Loaded& addIn, const MmCommandTable* commands, size_t before)
{
    if (!commands) return;
    // Only entries from index `before` on are read, and a ProgID already noted is not listed
    // twice.
    for (size_t i = before; i < commands->commands.size(); ++i) {
        const std::u16string& progId = commands->commands[i]->progId();
        if (std::find(addIn.commandProgIds.begin(), addIn.commandProgIds.end(), progId) == addIn.commandProgIds.end())
            addIn.commandProgIds.push_back(progId);
    }
}

void MmAddIns::removeCommands(const Loaded& addIn, MmCommandTable* commands)
{
    if (!commands) return;
    // Commands are removed under the add-in's own ProgID and under every ProgID it was seen to
    // use.
    commands->removeCommandsOf(addIn.progId);
    for (const std::u16string& progId : addIn.commandProgIds) commands->removeCommandsOf(progId);
}

void MmAddIns::load(IDispatch* application, MmCommandTable* commands)
{
    reg::Key key;
    std::vector<std::u16string> progIds;
    // If the key is missing or cannot be listed, nothing is loaded and nothing is reported.
    if (key.open(HKEY_LOCAL_MACHINE, registryKey(version_)) != ERROR_SUCCESS || key.enumSubkeys(progIds) != ERROR_SUCCESS)
        return;
    for (const std::u16string& progId : progIds) {
        reg::Key entry;
        // An entry without a readable LoadBehavior, or without the load-at-start bit, is skipped
        // silently and is not a failure.
        DWORD behavior = 0;
        if (entry.open(key.handle(), progId) != ERROR_SUCCESS || entry.queryDword(u"LoadBehavior", behavior) != ERROR_SUCCESS ||
            !(behavior & kLoadAtStartup))
            continue;
        // The name starts as the ProgID. FriendlyName replaces it when present, and an empty
        // result falls back to the ProgID.
        Loaded addIn{progId, progId, {}};
        entry.queryString(u"FriendlyName", addIn.name);
        if (addIn.name.empty()) addIn.name = progId;

        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
        if (FAILED(hr)) {
            fail(progId, "the add-in is not registered", hr);
            continue;
        }
        // The object is created in process only and asked for IDTExtensibility2 directly. A
        // success that returns no pointer is reported as E_NOINTERFACE.
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDTExtensibility2,
                              reinterpret_cast<void**>(&addIn.addIn.p));
        if (FAILED(hr) || !addIn.addIn) {
            fail(progId, "the add-in cannot be created", FAILED(hr) ? hr : E_NOINTERFACE);
            continue;
        }
        CustomArray custom;
        // The size taken before the call lets noteCommands find the commands added during it, even
        // when the connection then fails.
        const size_t before = commands ? commands->commands.size() : 0;
        // The add-in object itself is passed as its add-in instance.
        hr = addIn.addIn->OnConnection(application, kConnectAtStartup, addIn.addIn, custom.get());
        noteCommands(addIn, commands, before);
        if (FAILED(hr)) {
            fail(progId, "the add-in refused to connect", hr);
            // It may have added commands before it failed: they must not stay without their add-in.
            removeCommands(addIn, commands);
            continue;
        }
        // Only add-ins that connected are kept, and only these hear OnStartupComplete and the
        // shutdown calls later.
        loaded_.push_back(std::move(addIn));
    }
    // OnStartupComplete comes only after every add-in due has connected. The loop reads
    // loaded_.size() on each turn and copies the pointer, so it does not depend on an element
    // staying in place during the call.
    for (size_t i = 0; i < loaded_.size(); ++i) {
        const com::CComPtr<IDTExtensibility2> addIn = loaded_[i].addIn; // held across the call
        CustomArray custom;
        const size_t before = commands ? commands->commands.size() : 0;
        // The result is ignored: an add-in that fails here stays loaded.
        addIn->OnStartupComplete(custom.get());
        noteCommands(loaded_[i], commands, before);
    }
}

void MmAddIns::unload(MmCommandTable* commands)
{
    // A call made while unloading, such as one from an add-in's shutdown handler, returns at once.
    if (unloading_) return;
    unloading_ = true;
    // The list is taken out first, so loaded() is already empty to any code the add-ins run during
    // shutdown.
    std::vector<Loaded> list = std::move(loaded_);
    loaded_.clear();
    // Every add-in hears OnBeginShutdown before any of them is disconnected, and all results are
    // ignored.
    for (Loaded& addIn : list) {
        CustomArray custom;
        addIn.addIn->OnBeginShutdown(custom.get());
    }
    for (Loaded& addIn : list) {
        CustomArray custom;
        addIn.addIn->OnDisconnection(kHostShutdown, custom.get());
        // Each pointer is dropped right after its own disconnection, before the next add-in is
        // told.
        addIn.addIn = nullptr;
        removeCommands(addIn, commands);
    }
    // The flag is reset so that a later unload, after a new load, runs again.
    unloading_ = false;
}

} // namespace bn::standins::mm
