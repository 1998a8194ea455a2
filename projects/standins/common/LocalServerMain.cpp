#include "standins/common/LocalServerMain.h"

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "platform/registry/Registrar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bn::standins
{

namespace
{

int serve(int argc, char** argv, const LocalServerInfo& info)
{
    // The server shows no window. The platform goes on the command line, not into the environment,
    // so the desktop application it opens documents with starts on the user's display.
    std::vector<char*> args(argv, argv + argc);
    // These are writable arrays because argv holds char*, which string literals cannot bind to.
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    if (info.gui) {
        args.push_back(platform);
        args.push_back(offscreen);
    }
    // `count` excludes the trailing null, which keeps argv null-terminated as C requires.
    int count = int(args.size());
    args.push_back(nullptr);
    std::unique_ptr<QCoreApplication> app;
    if (info.gui)
        app = std::make_unique<QGuiApplication>(count, args.data());
    else
        app = std::make_unique<QCoreApplication>(count, args.data());
    bn::com::rpc::QtEventLoop loop;

    bn::com::CComPtr<IUnknown> factory;
    HRESULT hr = info.getClassObject(reinterpret_cast<void**>(&factory.p));
    DWORD cookie = 0;
    // With REGCLS_SINGLEUSE the factory serves one client connection; a second client starts
    // another process of this server.
    if (SUCCEEDED(hr)) hr = CoRegisterClassObject(*info.clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie);
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s: started without a client (0x%08X)\n", info.name, static_cast<unsigned>(hr));
        return 1;
    }
    // The registration holds its own reference to the factory, so this one is released here.
    factory = nullptr;
    const int rc = QCoreApplication::exec();
    CoRevokeClassObject(cookie);
    return rc;
}

} // namespace

bool isSwitch(const char* arg, std::string_view name)
{
    std::string_view a(arg);
    // Example: "/regserver" matches "RegServer". The leading '/' is dropped, the lengths must
    // agree, and each byte is compared lower-cased.
    if (a.empty() || (a[0] != '-' && a[0] != '/')) return false;
    a.remove_prefix(1);
    if (a.size() != name.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

int registerScripts(const char* name, std::initializer_list<std::string_view> list, bool install)
{
    bn::reg::Registrar registrar;
    // The module path is taken from the binary that holds this function, so %MODULE% names this
    // program.
    registrar.setModule(bn::reg::Registrar::modulePath(reinterpret_cast<const void*>(&registerScripts)));
    HRESULT hr = S_OK;
    if (install) {
        for (std::string_view script : list) {
            hr = registrar.registerScript(script);
            if (FAILED(hr)) break;
        }
    } else {
        // Removal walks the scripts in reverse order and goes on after a failure. The first
        // failing HRESULT is the one reported.
        std::vector<std::string_view> scripts(list);
        for (auto it = scripts.rbegin(); it != scripts.rend(); ++it) {
            const HRESULT one = registrar.unregisterScript(*it);
            if (SUCCEEDED(hr)) hr = one;
        }
    }
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s: the registration cannot be %s (0x%08X): %s\n", name,
                     install ? "written" : "removed", static_cast<unsigned>(hr), registrar.lastError().c_str());
        return 1;
    }
    return 0;
}

int runLocalServer(int argc, char** argv, const LocalServerInfo& info)
{
    bool embedding = false, reg = false, unreg = false;
    for (int i = 1; i < argc; ++i) {
        // Switches are gathered over all arguments, in any order; -Automation counts as
        // -Embedding.
        embedding = embedding || isSwitch(argv[i], "Embedding") || isSwitch(argv[i], "Automation");
        reg = reg || isSwitch(argv[i], "RegServer");
        unreg = unreg || isSwitch(argv[i], "UnregServer");
    }
    if (!embedding && !reg && !unreg) {
        std::fprintf(stderr,
                     "%s: started by automation clients only; -RegServer registers it, -UnregServer removes it\n",
                     info.name);
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) return 1;
    // -UnregServer takes precedence over -RegServer, and either takes precedence over -Embedding.
    const int rc = unreg ? registerScripts(info.name, info.scripts, false) : reg ? registerScripts(info.name, info.scripts, true) : serve(argc, argv, info);
    CoUninitialize();
    return rc;
}

} // namespace bn::standins
