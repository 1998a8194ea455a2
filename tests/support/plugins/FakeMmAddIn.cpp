// A MindManager add-in for the map editor stand-in's tests: logs every call it receives
// (FakePlugin.h) and, on OnConnection, adds one command with a sink for its events.
// Configuration keys: name (in the log and the command's name, default "mmaddin"), connect (HRESULT
// of OnConnection), placement (of the command, default 13; -1 adds no command), button (1: a button
// on command bar 3 when the editor asks for one), enabled (what the sink answers to a state
// request, default 1).
#include "FakePlugin.h"

#include "platform/com/ComVariant.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/DispatchImpl.h"
#include "platform/registry/InprocServer.h"
#include "typelib/AddInDesigner.h"
#include "typelib/MindManager.h"

namespace
{

using fake::log;

class CFakeCommandSink final : public bn::com::ObjectRoot<CFakeCommandSink>, public DMm6CommandEvents, public DMm5CommandEvents
{
    BN_INTERFACE_MAP(CFakeCommandSink, DMm6CommandEvents, DMm5CommandEvents)

  public:
    CFakeCommandSink(std::string name, bool enabled) : name_(std::move(name)), enabled_(enabled) {}

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id == 1) log(name_ + ".Click");
        if (id == 2) {
            // (enabled, checked) by reference, in reverse order.
            const bool shaped = params && params->cArgs == 2 && params->rgvarg[1].vt == (VT_BYREF | VT_BOOL);
            log(name_ + ".UpdateState" + (shaped ? "" : " (bad arguments)"));
            if (shaped) *params->rgvarg[1].pboolVal = enabled_ ? VARIANT_TRUE : VARIANT_FALSE;
        }
        if (id == 3) log(name_ + ".Other");
        return S_OK;
    }

  private:
    ~CFakeCommandSink() = default;
    std::string name_;
    bool enabled_;
};

class CFakeMmAddIn final : public bn::com::ObjectRoot<CFakeMmAddIn>, public bn::com::IDispatchImpl<IDTExtensibility2>
{
    BN_INTERFACE_MAP(CFakeMmAddIn, IDTExtensibility2)

  public:
    explicit CFakeMmAddIn(const fake::Config& config) : config_(config), name_(config.text("name", "mmaddin")) {}

    HRESULT OnConnection(IDispatch* application, LONG mode, IDispatch* instance, SAFEARRAY** custom) override
    {
        bool place = false;
        bn::com::CComVariant first;
        const LONG index = 0;
        if (custom && *custom && SafeArrayGetElement(*custom, &index, &first) == S_OK && first.vt == VT_BOOL)
            place = first.boolVal == VARIANT_TRUE;
        bn::com::CComPtr<IMm6Application> app6;
        bn::com::CComPtr<IMm5Application> app5;
        if (application) {
            application->QueryInterface(IID_IMm6Application, reinterpret_cast<void**>(&app6.p));
            application->QueryInterface(IID_IMm5Application, reinterpret_cast<void**>(&app5.p));
        }
        const int version = app6 ? 6 : app5 ? 5 : 0;
        log(name_ + ".OnConnection(mode=" + std::to_string(mode) + ",version=" + std::to_string(version) +
            ",custom=" + (place ? "true" : "false") + ",instance=" + (instance ? "yes" : "no") + ")");
        const HRESULT hr = config_.number("connect", S_OK);
        if (FAILED(hr)) return hr;
        const int placement = config_.number("placement", 13);
        if (placement < 0) return S_OK;

        bn::com::CComPtr<IMmCommands> commands;
        bn::com::CComPtr<IMmCommandBars> bars;
        if (app6) {
            app6->get_Commands(&commands.p);
            app6->get_CommandBars(&bars.p);
        } else if (app5) {
            app5->get_Commands(&commands.p);
            app5->get_CommandBars(&bars.p);
        }
        if (!commands) return E_FAIL;
        bn::com::CComBSTR progId(name_ + ".ProgId"), commandName(name_);
        if (FAILED(commands->Add(progId, commandName, &command_.p)) || !command_) return E_FAIL;
        command_->put_Caption(commandName);
        command_->SetPlacement(placement, -1);
        bn::com::CComPtr<IConnectionPointContainer> container;
        if (SUCCEEDED(command_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container.p))))
            container->FindConnectionPoint(version == 6 ? IID_DMm6CommandEvents : IID_DMm5CommandEvents, &point_.p);
        bn::com::CComPtr<CFakeCommandSink> sink;
        if (FAILED(bn::com::createObject(&sink, name_, config_.number("enabled", 1) != 0))) return E_OUTOFMEMORY;
        if (!point_ || FAILED(point_->Advise(static_cast<DMm6CommandEvents*>(sink), &cookie_))) log(name_ + ".Advise failed");
        if (place && config_.number("button", 0) && bars) {
            bn::com::CComPtr<IMmCommandBar> bar;
            bn::com::CComPtr<IMmCommandBarControls> controls;
            bn::com::CComPtr<IMmCommandBarControl> control;
            if (FAILED(bars->get_Item(3, &bar.p)) || FAILED(bar->get_Controls(&controls.p)) ||
                FAILED(controls->Add(command_, 0, &control.p)))
                log(name_ + ".AddButton failed");
        }
        return S_OK;
    }
    HRESULT OnDisconnection(LONG mode, SAFEARRAY**) override
    {
        log(name_ + ".OnDisconnection(" + std::to_string(mode) + ")");
        if (point_ && cookie_) point_->Unadvise(cookie_);
        point_ = nullptr;
        command_ = nullptr;
        return S_OK;
    }
    HRESULT OnAddInsUpdate(SAFEARRAY**) override { return call("OnAddInsUpdate"); }
    HRESULT OnStartupComplete(SAFEARRAY**) override { return call("OnStartupComplete"); }
    HRESULT OnBeginShutdown(SAFEARRAY**) override { return call("OnBeginShutdown"); }

  private:
    ~CFakeMmAddIn() { log(name_ + ".~"); }
    HRESULT call(const std::string& member)
    {
        log(name_ + "." + member);
        return S_OK;
    }

    fake::Config config_;
    std::string name_;
    bn::com::CComPtr<IMmCommand> command_;
    bn::com::CComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

// The class DllRegisterServer registers, for trying the fake by hand in the version 6 editor.
constexpr CLSID CLSID_FakeMmAddIn = {0x5B1D7C34, 0x2E6A, 0x4F19, {0x9C, 0x0D, 0x3A, 0x84, 0x61, 0xB2, 0x7E, 0x55}};

constexpr const char* kScript = R"(
HKCR
{
    BNTest.FakeMmAddIn.1 = s 'Map editor test add-in'
    {
        CLSID = s '%CLSID%'
    }
    NoRemove CLSID
    {
        ForceRemove %CLSID% = s 'Map editor test add-in'
        {
            ProgID = s 'BNTest.FakeMmAddIn.1'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val FakeConfig = s 'name=fake;button=1'
        }
    }
}
HKLM
{
    NoRemove SOFTWARE
    {
        NoRemove Mindjet
        {
            NoRemove MindManager
            {
                NoRemove 6
                {
                    NoRemove AddIns
                    {
                        ForceRemove BNTest.FakeMmAddIn.1
                        {
                            val FriendlyName = s 'Test add-in'
                            val LoadBehavior = d '2'
                        }
                    }
                }
            }
        }
    }
}
)";

const bn::reg::ServedClass kClasses[] = {{nullptr, fake::classObject<CFakeMmAddIn>}};

HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    registrar.addReplacement("CLSID", bn::com::guidToString(CLSID_FakeMmAddIn));
    return install ? registrar.registerScript(kScript) : registrar.unregisterScript(kScript);
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
