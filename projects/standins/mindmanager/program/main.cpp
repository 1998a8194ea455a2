// bnmindmanager: the map editor stand-in. Started by a client (-Embedding) it serves one application
// object, as version 6 (MindManager.Application.6) or 5 (MindManager.Application.5) as the client
// asked; from the desktop (`bnmindmanager [-5] [MAP...]`) it opens a window with the maps given.
#include "platform/com/Activation.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "standins/common/LocalServerMain.h"
#include "standins/mindmanager/program/MmClassFactory.h"
#include "standins/mindmanager/program/MmProgram.h"
#include "standins/mindmanager/program/MindManagerRegistration.h"
#include "typelib/AddInDesigner.h"
#include "typelib/MindManager.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using bn::standins::isSwitch;
using bn::standins::mm::MmClassFactory;
using bn::standins::mm::MmProgram;

constexpr const char* kName = "bnmindmanager";

int registration(bool install)
{
    return bn::standins::registerScripts(kName,
                                         {g_szMm6ApplicationScript, g_szMm5ApplicationScript,
                                          bn::typelib::MindManager::registrationScript(),
                                          bn::typelib::AddInDesignerObjects::registrationScript()},
                                         install);
}

bool hasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return (platform && *platform) || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Started by a client: both classes are offered, the client's creation picks one.
int serve(std::unique_ptr<MmProgram>& program)
{
    bn::com::rpc::QtEventLoop loop([&program] {
        if (program)
            program->serverMayExit();
        else if (bn::com::rpc::clientGone())
            QCoreApplication::exit(0);
    });
    auto make = [&program](int version) -> MmProgram* {
        if (!program) program = std::make_unique<MmProgram>(version, true);
        return program.get();
    };
    std::vector<DWORD> cookies;
    for (auto [clsid, version] : {std::pair{&CLSID_Mm6Application, 6}, std::pair{&CLSID_Mm5Application, 5}}) {
        bn::com::CComPtr<IClassFactory> factory;
        HRESULT hr = bn::com::createInstance<MmClassFactory>(IID_IClassFactory, reinterpret_cast<void**>(&factory.p),
                                                              version, make);
        DWORD cookie = 0;
        if (SUCCEEDED(hr)) hr = CoRegisterClassObject(*clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie);
        if (FAILED(hr)) {
            std::fprintf(stderr, "%s: started without a client (0x%08X)\n", kName, static_cast<unsigned>(hr));
            return 1;
        }
        cookies.push_back(cookie);
    }
    const int rc = QApplication::exec();
    for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
    return rc;
}

int runDesktop(std::unique_ptr<MmProgram>& program, int version, const QStringList& files)
{
    // Servers the add-ins start may hold objects of this program: the window alone decides the end.
    bn::com::rpc::QtEventLoop loop([] {});
    program = std::make_unique<MmProgram>(version, false);
    program->start();
    program->openFiles(files);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    bool embedding = false, reg = false, unreg = false;
    int version = 6;
    for (int i = 1; i < argc; ++i) {
        embedding = embedding || isSwitch(argv[i], "Embedding") || isSwitch(argv[i], "Automation");
        reg = reg || isSwitch(argv[i], "RegServer");
        unreg = unreg || isSwitch(argv[i], "UnregServer");
        if (std::string_view(argv[i]) == "-5") version = 5;
        if (std::string_view(argv[i]) == "-6") version = 6;
    }
    if (reg || unreg) {
        if (FAILED(CoInitialize(nullptr))) return 1;
        const int rc = registration(reg && !unreg);
        CoUninitialize();
        return rc;
    }

    // A server started where there is no display still serves its client, off screen.
    std::vector<char*> args(argv, argv + argc);
    char platformSwitch[] = "-platform";
    char offscreen[] = "offscreen";
    if (embedding && !hasDisplay()) {
        args.push_back(platformSwitch);
        args.push_back(offscreen);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    if (!embedding && !hasDisplay()) {
        std::fprintf(stderr, "%s: no display to show the window on (DISPLAY is not set)\n", kName);
        return 1;
    }
    QApplication app(count, args.data());
    QApplication::setApplicationName(QStringLiteral("bnmindmanager"));
    QApplication::setApplicationDisplayName(QStringLiteral("MindManager %1 stand-in").arg(version));
    QApplication::setQuitOnLastWindowClosed(false); // the program decides its end itself

    // Qt took its own options out already; what is left besides the switches names maps.
    QStringList files;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool isSwitchArg = arg.startsWith(u'-') || (arg.startsWith(u'/') && !arg.mid(1).contains(u'/') &&
                                                          !QFileInfo::exists(arg));
        if (!isSwitchArg) files << arg;
    }

    if (FAILED(CoInitialize(nullptr))) return 1;
    int rc = 0;
    {
        std::unique_ptr<MmProgram> program;
        rc = embedding ? serve(program) : runDesktop(program, version, files);
        program.reset();
    }
    CoUninitialize();
    return rc;
}
