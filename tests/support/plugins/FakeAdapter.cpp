// A document adapter for the host's conformance tests: logs every call it receives (FakePlugin.h).
// Configuration keys: name (in the log, default "adapter"), connect (HRESULT of Connect),
// host (0: does not answer IHostAppSupport), supports (the VARIANT_BOOL SupportsHostApp answers,
// default -1), supportsHr, connectHost (HRESULT of ConnectToHostApp), mm (1: answers
// IMMAttachmentEvents), modified (the VARIANT_BOOL IsModified answers), file (the FileName it
// answers, default empty).
#include "FakePlugin.h"

#include "platform/com/DispatchImpl.h"
#include "platform/registry/InprocServer.h"

namespace
{

using fake::log;
using fake::text;

class CFakeAdapter final : public bn::com::ObjectRoot<CFakeAdapter>,
                           public bn::com::IDispatchImpl<IBNAdapter>,
                           public bn::com::IDispatchImpl<IHostAppSupport>,
                           public bn::com::IDispatchImpl<IMMAttachmentEvents>
{
    BN_INTERFACE_MAP(CFakeAdapter, IBNAdapter)

  public:
    explicit CFakeAdapter(const fake::Config& config) : config_(config), name_(config.text("name", "adapter")) {}

    HRESULT queryExtraInterface(REFIID riid, void** ppv)
    {
        *ppv = nullptr;
        if (riid == IID_IHostAppSupport) {
            call("QI(IHostAppSupport)");
            if (config_.number("host", 1) == 0) return E_NOINTERFACE;
            *ppv = static_cast<IHostAppSupport*>(this);
        } else if (riid == IID_IMMAttachmentEvents) {
            call("QI(IMMAttachmentEvents)");
            if (config_.number("mm", 0) == 0) return E_NOINTERFACE;
            *ppv = static_cast<IMMAttachmentEvents*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    // IBNAdapter
    HRESULT get_DocIsOpened(VARIANT_BOOL* p) override { return out(p, VARIANT_FALSE, "get_DocIsOpened"); }
    HRESULT get_IsModified(VARIANT_BOOL* p) override
    {
        return out(p, VARIANT_BOOL(config_.number("modified", 0)), "get_IsModified");
    }
    HRESULT get_FileName(BSTR* p) override
    {
        call("get_FileName");
        if (!p) return E_POINTER;
        *p = bn::com::allocBstrUtf8(config_.text("file", ""));
        return S_OK;
    }
    HRESULT SyncEvents(VARIANT_BOOL v) override { return call("SyncEvents(" + std::to_string(v) + ")"); }
    HRESULT SyncTabletTopicNotes(VARIANT_BOOL v) override
    {
        return call("SyncTabletTopicNotes(" + std::to_string(v) + ")");
    }
    HRESULT Connect(IDocumentData* host) override
    {
        call("Connect");
        const HRESULT hr = config_.number("connect", S_OK);
        if (SUCCEEDED(hr)) host_ = host; // kept without a reference, as the contract allows
        return hr;
    }
    HRESULT Disconnect() override
    {
        host_ = nullptr;
        return call("Disconnect");
    }
    HRESULT GetName(BSTR* p) override
    {
        call("GetName");
        if (!p) return E_POINTER;
        *p = bn::com::allocBstrUtf8(name_);
        return S_OK;
    }
    HRESULT GetDescription(BSTR* p) override
    {
        call("GetDescription");
        if (!p) return E_POINTER;
        *p = bn::com::allocBstr(u"");
        return S_OK;
    }
    HRESULT GetDocTypes(IAdapterDocTypes** p) override
    {
        if (p) *p = nullptr;
        call("GetDocTypes");
        return E_NOTIMPL;
    }
    HRESULT get_FileIsNew(VARIANT_BOOL* p) override { return out(p, VARIANT_TRUE, "get_FileIsNew"); }
    HRESULT FileNew(LONG i) override { return call("FileNew(" + std::to_string(i) + ")"); }
    HRESULT FileOpen(LONG i, BSTR name, ITaskList*) override
    {
        return call("FileOpen(" + std::to_string(i) + ", " + text(name) + ")");
    }
    HRESULT FileSave() override { return call("FileSave"); }
    HRESULT FileSaveAs(BSTR name) override { return call("FileSaveAs(" + text(name) + ")"); }
    HRESULT SaveTemplate(BSTR name, VARIANT_BOOL selected) override
    {
        return call("SaveTemplate(" + text(name) + ", " + std::to_string(selected) + ")");
    }
    HRESULT FileClose() override { return call("FileClose"); }
    HRESULT FileExport(VARIANT_BOOL selected) override { return call("FileExport(" + std::to_string(selected) + ")"); }
    HRESULT TaskNew(LONG id) override { return call("TaskNew(" + std::to_string(id) + ")"); }
    HRESULT TaskDelete(LONG id) override { return call("TaskDelete(" + std::to_string(id) + ")"); }
    HRESULT TaskMove(LONG id) override { return call("TaskMove(" + std::to_string(id) + ")"); }
    HRESULT TaskUpdate(LONG id) override
    {
        return call("TaskUpdate(" + std::to_string(id) + ")" + fake::maskOf(host_, id));
    }
    HRESULT DocumentViewUpdate() override { return call("DocumentViewUpdate"); }
    HRESULT Refresh(VARIANT_BOOL toMM) override { return call("Refresh(" + std::to_string(toMM) + ")"); }
    HRESULT HaveUndo(VARIANT_BOOL* p) override { return out(p, VARIANT_FALSE, "HaveUndo"); }
    HRESULT Undo() override { return call("Undo"); }

    // IHostAppSupport
    HRESULT SupportsHostApp(BSTR id, VARIANT_BOOL* supports) override
    {
        call("SupportsHostApp(" + text(id) + ")");
        if (!supports) return E_POINTER;
        const HRESULT hr = config_.number("supportsHr", S_OK);
        if (SUCCEEDED(hr)) *supports = VARIANT_BOOL(config_.number("supports", VARIANT_TRUE));
        return hr;
    }
    HRESULT ConnectToHostApp(IUnknown*, BSTR id, VARIANT_BOOL asSendTo) override
    {
        call("ConnectToHostApp(" + text(id) + ", " + std::to_string(asSendTo) + ")");
        return config_.number("connectHost", S_OK);
    }
    HRESULT DisconnectFromHostApp() override { return call("DisconnectFromHostApp"); }

    // IMMAttachmentEvents
    HRESULT OnAddAttachment(LONG id, BSTR location) override
    {
        return call("OnAddAttachment(" + std::to_string(id) + ", " + text(location) + ")");
    }
    HRESULT OnRemoveAttachment(LONG id, LONG index) override
    {
        return call("OnRemoveAttachment(" + std::to_string(id) + ", " + std::to_string(index) + ")");
    }
    HRESULT OnSaveAttachment(LONG id, LONG index, BSTR location) override
    {
        return call("OnSaveAttachment(" + std::to_string(id) + ", " + std::to_string(index) + ", " + text(location) +
                    ")");
    }
    HRESULT OnOpenAttachment(LONG id, LONG index) override
    {
        return call("OnOpenAttachment(" + std::to_string(id) + ", " + std::to_string(index) + ")");
    }
    HRESULT OnRenameAttachment(LONG id, LONG index, BSTR name) override
    {
        return call("OnRenameAttachment(" + std::to_string(id) + ", " + std::to_string(index) + ", " + text(name) +
                    ")");
    }
    HRESULT OnBeforSaveDocument() override { return call("OnBeforSaveDocument"); }

  private:
    ~CFakeAdapter() { log(name_ + ".~"); }

    HRESULT call(const std::string& member)
    {
        log(name_ + "." + member);
        return S_OK;
    }
    HRESULT out(VARIANT_BOOL* p, VARIANT_BOOL value, const std::string& member)
    {
        call(member);
        if (!p) return E_POINTER;
        *p = value;
        return S_OK;
    }

    fake::Config config_;
    std::string name_;
    IDocumentData* host_ = nullptr;
};

// The class DllRegisterServer registers, for trying the fake by hand.
constexpr CLSID CLSID_FakeAdapter = {0x6A1C4F3E, 0x2B7D, 0x4E59, {0x9C, 0x11, 0x3F, 0x52, 0x8D, 0x0B, 0x7E, 0x41}};

// Every class registered with this module, each with its own configuration.
const bn::reg::ServedClass kClasses[] = {{nullptr, fake::classObject<CFakeAdapter>}};

HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    return fake::registration(registrar, install,
                              {CLSID_FakeAdapter, u"BNTest.FakeAdapter.1", u"Brennic test adapter", u"Adapters"});
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
