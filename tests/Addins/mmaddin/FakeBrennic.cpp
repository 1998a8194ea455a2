// bnfakebrennic: a stand-in for the main program's automation server, registered as
// "Brennic_C.BNApplication" by the add-in's tests. It records every call of IBNApplication as one
// line "<pid> <call>" in the file named by BN_FAKE_BRENNIC_LOG; Connect fails when
// BN_FAKE_BRENNIC_CONNECT is "fail". Quit and Disconnect end the process.
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "platform/com/rpc/LocalServer.h"
#include "standins/common/LocalServerMain.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// Appends one line per call, prefixed with the process id so a test can tell apart calls to
// different server processes. With the variable unset or empty nothing is written, and a file that
// will not open is skipped.
void Record(const std::string& call)
{
    const char* path = std::getenv("BN_FAKE_BRENNIC_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%d %s\n", int(getpid()), call.c_str());
        std::fclose(f);
    }
}

// The editor's main window as the host object answers it through its own interface: shows that
// Connect was handed the editor and that its calls reach it.
std::string EditorWindow(IUnknown* host, const std::u16string& hostId)
{
    // window stays 0 and hr stays E_NOINTERFACE unless the host answers the interface, in which
    // case the result is "none".
    LONG window = 0;
    HRESULT hr = E_NOINTERFACE;
    // The host id picks the interface version: any id other than this version 5 one asks for the
    // version 6 interface.
    if (hostId == u"MindManager.Application.5") {
        bn::com::CComPtr<IMm5Application> editor;
        if (host && SUCCEEDED(host->QueryInterface(IID_IMm5Application, reinterpret_cast<void**>(&editor.p))))
            hr = editor->get_MainWindowHandle(&window);
    } else {
        bn::com::CComPtr<IMm6Application> editor;
        if (host && SUCCEEDED(host->QueryInterface(IID_IMm6Application, reinterpret_cast<void**>(&editor.p))))
            hr = editor->get_MainWindowHandle(&window);
    }
    return SUCCEEDED(hr) ? std::to_string(window) : "none";
}

void End()
{
    // Queued, so quit runs after the current call has returned S_OK to its client, rather than
    // ending the loop mid-call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// Answers IBNApplication in full, and answers IDocumentData only through get_Properties. Every
// other IDocumentData method returns E_NOTIMPL.
class CFakeBrennic final : public bn::com::ObjectRoot<CFakeBrennic>,
                           public bn::com::IDispatchImpl<IBNApplication>,
                           public bn::com::IDispatchImpl<IDocumentData>
{
    BN_INTERFACE_MAP(CFakeBrennic, IBNApplication, IDocumentData)

  public:
    HRESULT Connect(IUnknown* pHostApp, BSTR bsHostAppId, LONG hwndHost, VARIANT varAdditional) override
    {
        const std::u16string host(bn::com::bstrView(bsHostAppId));
        // varAdditional is logged only by its variant type.
        Record("Connect host=" + bn::com::utf16ToUtf8(host) + " window=" + std::to_string(hwndHost) +
               " additional=" + std::to_string(varAdditional.vt) + " editor=" + EditorWindow(pHostApp, host));
        const char* mode = std::getenv("BN_FAKE_BRENNIC_CONNECT");
        // Only the exact text "fail" makes Connect fail, and the call is recorded either way.
        return mode && std::string(mode) == "fail" ? E_FAIL : S_OK;
    }
    HRESULT Open() override { return Recorded("Open"); }
    HRESULT Disconnect() override
    {
        Record("Disconnect");
        End();
        return S_OK;
    }
    HRESULT Quit() override
    {
        Record("Quit");
        End();
        return S_OK;
    }
    HRESULT ShowWindow() override { return Recorded("ShowWindow"); }

    // IDocumentData: only the properties answer, as the test that a program is still there.
    HRESULT get_Properties(IDocumentProperties** ppProperties) override
    {
        // S_OK with a null pointer answers that the object is there while giving no properties.
        if (!ppProperties) return E_POINTER;
        *ppProperties = nullptr;
        return S_OK;
    }
    HRESULT get_TaskTree(ITaskTree**) override { return E_NOTIMPL; }
    HRESULT InvalidateSelectedTask() override { return E_NOTIMPL; }
    HRESULT DeleteContents() override { return E_NOTIMPL; }
    HRESULT ExpandTask(ITask*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT AddCommand(IBNCommand*, BSTR, GUIPlace, ULONG, ULONG, BSTR) override { return E_NOTIMPL; }
    HRESULT AddStatusPane(IBNStatus*, ULONG) override { return E_NOTIMPL; }
    HRESULT AddEventHandler(IBNEvents*, ULONG*) override { return E_NOTIMPL; }
    HRESULT RemoveEventHandler(ULONG) override { return E_NOTIMPL; }
    HRESULT AddTreeColumn(BSTR, IBNDrawColumnHandler*, LONG, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT RemoveTreeColumn(ULONG) override { return E_NOTIMPL; }
    HRESULT ShowTask(LONG) override { return E_NOTIMPL; }
    HRESULT FileOpen(BSTR) override { return E_NOTIMPL; }
    HRESULT ProgressNextTask() override { return E_NOTIMPL; }
    HRESULT ShowProgress(LONG) override { return E_NOTIMPL; }
    HRESULT HideProgress() override { return E_NOTIMPL; }
    HRESULT SetOnlyOneRoot() override { return E_NOTIMPL; }
    HRESULT EnableRedraw() override { return E_NOTIMPL; }
    HRESULT DisableRedraw() override { return E_NOTIMPL; }
    HRESULT ReleaseUndo() override { return E_NOTIMPL; }
    HRESULT TranslateString(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT TranslateChildControls(LONG) override { return E_NOTIMPL; }

  private:
    // A private destructor keeps the object off the stack and out of direct delete.
    ~CFakeBrennic() = default;
    static HRESULT Recorded(const std::string& call)
    {
        Record(call);
        return S_OK;
    }
};

// Registry script for the ProgID and CLSID of a local server. ForceRemove clears that CLSID key
// with its subkeys before writing, and NoRemove keeps the shared CLSID key on unregistration.
constexpr const char* kScript = R"rgs(HKCR
{
	Brennic_C.BNApplication = s 'Fake main program'
	{
		CLSID = s '{EBD7EC34-5401-43C5-B78D-C7C801D4734A}'
	}
	NoRemove CLSID
	{
		ForceRemove {EBD7EC34-5401-43C5-B78D-C7C801D4734A} = s 'Fake main program'
		{
			LocalServer32 = s '%MODULE%'
		}
	}
})rgs";

} // namespace

int main(int argc, char** argv)
{
    // Name, class, factory and script go to runLocalServer, whose result is the process's exit
    // code.
    const bn::standins::LocalServerInfo info{
        "bnfakebrennic",
        &CLSID_BNApplication,
        [](void** factory) { return bn::com::getClassObject<CFakeBrennic>(IID_IClassFactory, factory); },
        {kScript},
        false,
    };
    return bn::standins::runLocalServer(argc, argv, info);
}
