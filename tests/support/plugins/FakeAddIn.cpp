// An add-in for the host's conformance tests: logs every call it receives (FakePlugin.h). On
// OnConnect it registers its event sinks (named "<name>#0", "<name>#1"...) and, when configured, a
// command; OnDisconnect removes the sinks again.
// Configuration keys: name (in the log, default "addin"), connect (HRESULT of OnConnect),
// sinks (how many event sinks, default 1), command (the GUIPlace of one command; none by default),
// bitmap (the picture of that command: the id of a file in BNFakeAddIn.res beside the module).
#include "FakePlugin.h"

#include "platform/com/DispatchImpl.h"
#include "platform/registry/InprocServer.h"

#include <vector>

namespace
{

using fake::log;
using fake::text;

class CFakeSink final : public bn::com::ObjectRoot<CFakeSink>, public bn::com::IDispatchImpl<IBNEvents>
{
    BN_INTERFACE_MAP(CFakeSink, IBNEvents)

  public:
    CFakeSink(std::string name, IDocumentData* host) : name_(std::move(name)), host_(host) {}

    HRESULT OnTaskNew(LONG id) override { return call("OnTaskNew(" + std::to_string(id) + ")"); }
    HRESULT OnTaskDelete(LONG id) override { return call("OnTaskDelete(" + std::to_string(id) + ")"); }
    HRESULT OnTaskUpdate(LONG id) override
    {
        return call("OnTaskUpdate(" + std::to_string(id) + ")" + fake::maskOf(host_, id));
    }
    HRESULT OnTaskMove(LONG id) override { return call("OnTaskMove(" + std::to_string(id) + ")"); }
    HRESULT OnFileOpen(BSTR name) override { return call("OnFileOpen(" + text(name) + ")"); }
    HRESULT OnFileClose(BSTR name) override { return call("OnFileClose(" + text(name) + ")"); }
    HRESULT OnBeginTaskEdit(LONG id) override { return call("OnBeginTaskEdit(" + std::to_string(id) + ")"); }

  private:
    ~CFakeSink() = default;
    HRESULT call(const std::string& member)
    {
        log(name_ + "." + member);
        return S_OK;
    }

    std::string name_;
    IDocumentData* host_;
};

class CFakeCommand final : public bn::com::ObjectRoot<CFakeCommand>, public bn::com::IDispatchImpl<IBNCommand>
{
    BN_INTERFACE_MAP(CFakeCommand, IBNCommand)

  public:
    explicit CFakeCommand(std::string name) : name_(std::move(name)) {}
    HRESULT OnCommand() override
    {
        log(name_ + ".OnCommand");
        return S_OK;
    }
    HRESULT OnUpdateCommand(VARIANT_BOOL* enabled, VARIANT_BOOL* checked) override
    {
        log(name_ + ".OnUpdateCommand");
        if (!enabled || !checked) return E_POINTER;
        *enabled = VARIANT_TRUE;
        *checked = VARIANT_FALSE;
        return S_OK;
    }

  private:
    ~CFakeCommand() = default;
    std::string name_;
};

class CFakeAddIn final : public bn::com::ObjectRoot<CFakeAddIn>, public bn::com::IDispatchImpl<IBNAddOn>
{
    BN_INTERFACE_MAP(CFakeAddIn, IBNAddOn)

  public:
    explicit CFakeAddIn(const fake::Config& config) : config_(config), name_(config.text("name", "addin")) {}

    HRESULT OnConnect(IDocumentData* host) override
    {
        log(name_ + ".OnConnect");
        const HRESULT hr = config_.number("connect", S_OK);
        if (FAILED(hr)) return hr;
        host_ = host; // kept without a reference, as the contract allows
        const int sinks = config_.number("sinks", 1);
        for (int k = 0; k < sinks; ++k) {
            bn::com::CComPtr<CFakeSink> sink;
            if (FAILED(bn::com::createObject(&sink, name_ + "#" + std::to_string(k), host))) return E_OUTOFMEMORY;
            ULONG cookie = 0;
            const HRESULT added = host->AddEventHandler(sink, &cookie);
            log(name_ + ".AddEventHandler(#" + std::to_string(k) + ") -> " + std::to_string(cookie) +
                (SUCCEEDED(added) ? "" : " failed"));
            if (SUCCEEDED(added)) cookies_.push_back(cookie);
        }
        if (const int place = config_.number("command", -1); place >= 0) {
            bn::com::CComPtr<CFakeCommand> command;
            if (FAILED(bn::com::createObject(&command, name_ + ".command"))) return E_OUTOFMEMORY;
            bn::com::CComBSTR caption(name_), tooltip(name_ + " tooltip");
            const DWORD bitmap = static_cast<DWORD>(config_.number("bitmap", 0));
            const DWORD module = bitmap ? bn::reg::InprocServer::moduleHandle() : 0;
            const HRESULT added = host->AddCommand(command, caption, GUIPlace(place), module, bitmap, tooltip);
            if (FAILED(added)) log(name_ + ".AddCommand failed");
        }
        return S_OK;
    }

    HRESULT OnDisconnect() override
    {
        log(name_ + ".OnDisconnect");
        if (host_)
            for (ULONG cookie : cookies_)
                host_->RemoveEventHandler(cookie);
        cookies_.clear();
        host_ = nullptr;
        return S_OK;
    }

  private:
    ~CFakeAddIn() { log(name_ + ".~"); }

    fake::Config config_;
    std::string name_;
    IDocumentData* host_ = nullptr;
    std::vector<ULONG> cookies_;
};

// The class DllRegisterServer registers, for trying the fake by hand.
constexpr CLSID CLSID_FakeAddIn = {0x0F3E8B62, 0x71C4, 0x4D0A, {0xA5, 0x2E, 0x6B, 0x19, 0xC8, 0x47, 0xD3, 0x90}};

// Every class registered with this module, each with its own configuration.
const bn::reg::ServedClass kClasses[] = {{nullptr, fake::classObject<CFakeAddIn>}};

HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    return fake::registration(registrar, install,
                              {CLSID_FakeAddIn, u"BNTest.FakeAddIn.1", u"Brennic test add-in", u"AddIns"});
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
