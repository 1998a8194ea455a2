// The Brennic program as a process: registration switches and their exit statuses, starts that end
// at once, and an automation client that creates the application object as a local server.
#include "Brennic/app/FrameCascade.h"
#include "common/RegistrySwitch.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Bstr.h"
#include "platform/com/rpc/LocalServer.h"
#include "support/ClientFiles.h"
#include "support/FakePlugins.h"
#include "support/Processes.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"
#include "typelib/Brennic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using bn::com::CComPtr;

namespace bn::test
{
namespace
{

const std::u16string kClsidKey = u"CLSID\\{EBD7EC34-5401-43C5-B78D-C7C801D4734A}";
const std::u16string kAppId = u"{ACE22CBD-EFEB-4F27-8C83-85A2F16C0C4D}";

std::string Program()
{
    return binDir() + "/Brennic";
}

class ProgramTest : public RegistryTest
{
  protected:
    static void SetUpTestSuite() { becomeSubreaper(); }
    void TearDown() override { killAndReapChildren(); }
};

TEST_F(ProgramTest, RegistersAndUnregistersTheServerWithEitherSwitchAndPrefix)
{
    const std::u16string module = bn::com::utf8ToUtf16(std::filesystem::canonical(Program()).string());
    for (const auto& [reg, unreg] :
         {std::pair{"-RegServer", "-UnregServer"}, {"/register", "/unregister"}, {"/REGSERVER", "-Unregserver"}}) {
        SCOPED_TRACE(reg);
        const ProcessRun registered = runProcess(Program(), {reg, "-p"});
        EXPECT_EQ(0, registered.status) << registered.err;
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"Brennic_C.BNApplication.1\\CLSID"), kClsidKey.substr(6));
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"Brennic_C.BNApplication\\CurVer"), u"Brennic_C.BNApplication.1");
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsidKey + u"\\LocalServer32"), module);
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsidKey, u"AppID"), kAppId);
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsidKey + u"\\TypeLib"), u"{A39C4A02-B95F-444b-908E-99561CF0F3DE}");
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"AppID\\" + kAppId), u"Brennic_C");
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"AppID\\Brennic_C.EXE", u"AppID"), kAppId);
        EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"TypeLib\\{A39C4A02-B95F-444B-908E-99561CF0F3DE}\\1.0"));
        EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\AddIns"));
        EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Settings"));

        const ProcessRun unregistered = runProcess(Program(), {unreg});
        EXPECT_EQ(0, unregistered.status) << unregistered.err;
        const std::u16string removed[] = {u"Brennic_C.BNApplication.1",
                                          u"Brennic_C.BNApplication",
                                          kClsidKey,
                                          u"AppID\\" + kAppId,
                                          u"AppID\\Brennic_C.EXE",
                                          u"TypeLib\\{A39C4A02-B95F-444B-908E-99561CF0F3DE}"};
        for (const std::u16string& gone : removed)
            EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, gone)) << bn::com::utf16ToUtf8(gone);
        EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\AddIns")); // kept
        EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Settings"));
    }
}

TEST_F(ProgramTest, UnregisteringRemovesWhatItCanAndReportsWhatItCannot)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    // One key of the class stays behind in the read-only machine layer, where the user cannot delete it.
    registry.writeMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Brennic_C.BNApplication.1]\n"
                              "@=\"BNApplication Class\"\n");
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTree(HKEY_CLASSES_ROOT, u"Brennic_C.BNApplication.1"));
    ASSERT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"Brennic_C.BNApplication.1"));

    const ProcessRun run = runProcess(Program(), {"-UnregServer"});
    EXPECT_GT(run.status, 0);
    EXPECT_NE(run.err.find("Brennic_C.BNApplication.1"), std::string::npos) << run.err;
    const std::u16string removed[] = {u"Brennic_C.BNApplication", kClsidKey, u"AppID\\" + kAppId,
                                      u"TypeLib\\{A39C4A02-B95F-444B-908E-99561CF0F3DE}"};
    for (const std::u16string& gone : removed)
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, gone)) << bn::com::utf16ToUtf8(gone);
}

TEST_F(ProgramTest, StartsThatCannotGoOnEndWithAFailureAndAMessage)
{
    // A registry that cannot be written: its folder would have to be made inside a file.
    const std::string file = makeTempDir("blocked") + "/file";
    std::ofstream(file) << "x";
    registry.use(file + "/registry");
    const ProcessRun blocked = runProcess(Program(), {"-RegServer"});
    EXPECT_GT(blocked.status, 0) << blocked.err;
    EXPECT_NE(blocked.err.find("registry"), std::string::npos) << blocked.err;
    registry.renew();

    // Started for automation without a client.
    const ProcessRun run = runProcess(Program(), {"-Embedding"});
    EXPECT_GT(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Brennic: "), std::string::npos) << run.err;
}

// Nothing may wait for the user: the start screen is off, and the plug-in keys exist (a missing one
// is reported in a message box).
void SwitchStartScreenOff()
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));
    createDiscoveryKeys();
}

// A desktop start shows the main window and keeps running; its frame's place is kept for the next
// program to open beside it.
TEST_F(ProgramTest, ADesktopStartShowsTheMainWindowAndRuns)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    SwitchStartScreenOff();
    const ProcessRun run = runProcess(Program(), {}, std::chrono::seconds(4)); // killed at its limit
    EXPECT_EQ(run.status, -1) << run.err;
    EXPECT_EQ(run.err.find("Brennic: "), std::string::npos) << run.err;
    bool recorded = false;
    for (const auto& entry : std::filesystem::directory_iterator(FrameCascade::Folder()))
        recorded = recorded || entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos;
    EXPECT_TRUE(recorded);
}

// A client opens the window, brings it to the front and quits: the server ends with status 0.
TEST_F(ProgramTest, AClientOpensShowsAndQuitsTheWindow)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    SwitchStartScreenOff();
    CComPtr<IBNApplication> application;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_BNApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                     reinterpret_cast<void**>(&application.p)));
    const pid_t server = bn::com::rpc::serverProcessId(application);
    EXPECT_EQ(S_OK, application->Open());
    EXPECT_EQ(S_OK, application->ShowWindow());
    CComPtr<IDocumentData> data;
    ASSERT_EQ(S_OK, application.QueryInterface(&data.p));
    bn::com::CComBSTR translated;
    EXPECT_EQ(S_OK, data->TranslateString(bn::com::CComBSTR(u"sBrennicPro"), &translated));
    EXPECT_EQ(translated.view(), u"Brennic Pro");
    data = nullptr;
    EXPECT_EQ(S_OK, application->Quit());
    const std::optional<int> status = waitForExit(server);
    ASSERT_TRUE(status) << "the server did not end";
    EXPECT_TRUE(exitedWith(status, 0)) << *status;
}

// A client creates the application object by its ProgID: the server process serves it without a
// window and ends by itself, with status 0, once the client has let go.
TEST_F(ProgramTest, ServesTheApplicationObjectToAClientAndEndsWhenItLetsGo)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"Brennic_C.BNApplication", &clsid));
    EXPECT_EQ(clsid, CLSID_BNApplication);

    CComPtr<IBNApplication> application;
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                     reinterpret_cast<void**>(&application.p)));
    const pid_t server = bn::com::rpc::serverProcessId(application);
    ASSERT_GT(server, 0);
    EXPECT_NE(server, getpid());

    CComPtr<IDocumentData> data;
    ASSERT_EQ(S_OK, application.QueryInterface(&data.p));
    CComPtr<IDocumentProperties> properties;
    EXPECT_EQ(S_OK, data->get_Properties(&properties));
    ASSERT_TRUE(properties);
    bn::com::CComBSTR name;
    EXPECT_EQ(S_OK, properties->get_Name(&name));
    EXPECT_EQ(name.view(), u"");
    CComPtr<ITaskTree> tree;
    EXPECT_EQ(E_UNEXPECTED, data->get_TaskTree(&tree)); // no window, no tree

    properties = nullptr;
    data = nullptr;
    application = nullptr;
    const std::optional<int> status = waitForExit(server);
    ASSERT_TRUE(status) << "the server did not end";
    EXPECT_TRUE(exitedWith(status, 0)) << *status;
}

// A client's descriptors stay the client's: the server holds neither a pipe the client left
// inheritable nor the client's output files, so the pipe ends when the client closes it.
TEST_F(ProgramTest, AServerHoldsNoDescriptorOfItsClient)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    ClientFiles client;
    CComPtr<IBNApplication> application;
    const HRESULT created = CoCreateInstance(CLSID_BNApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                             reinterpret_cast<void**>(&application.p));
    client.restoreStreams();
    ASSERT_EQ(S_OK, created);
    const pid_t server = bn::com::rpc::serverProcessId(application);
    ASSERT_GT(server, 0);
    EXPECT_EQ(client.heldBy(server), "");
    EXPECT_EQ(ClientFiles::target(server, 0), "/dev/null");
    EXPECT_EQ(ClientFiles::target(server, 1), "/dev/null");
    EXPECT_TRUE(client.pipeEndsWhenClosed()) << "the server holds the client's pipe";
    application = nullptr;
    EXPECT_TRUE(exitedWith(waitForExit(server), 0));
}

// A client's calls are answered at once, as a client that waits for nobody needs them: the window
// opened for it shows no start screen (which is on), and a map it cannot open is a failure with the
// reason, with no message box to wait for. The calls run in a child process, so that a call that
// waits for a window fails the test rather than holding it.
TEST_F(ProgramTest, AClientIsAnsweredAtOnceAndAFailedOpenSaysWhy)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    createDiscoveryKeys(); // the start screen stays on
    const ProcessRun registered = runProcess(binDir() + "/bnregsvr", {binDir() + "/BNXmlAdapter.so"});
    ASSERT_EQ(registered.status, 0) << registered.err;
    const std::string damaged = makeTempDir("clientopen") + "/damaged.bnp";
    std::ofstream(damaged) << "PK\x03\x04 no zip archive";
    int channel[2];
    ASSERT_EQ(0, ::pipe(channel));
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        ::close(channel[0]);
        std::string report;
        CComPtr<IBNApplication> application;
        if (FAILED(CoCreateInstance(CLSID_BNApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                    reinterpret_cast<void**>(&application.p))))
            ::_exit(1);
        report += "Open " + std::to_string(application->Open()) + "\n";
        CComPtr<IDocumentData> data;
        if (FAILED(application.QueryInterface(&data.p))) ::_exit(1);
        const HRESULT opened = data->FileOpen(bn::com::CComBSTR(bn::com::utf8ToUtf16(damaged)));
        CComPtr<IErrorInfo> error;
        bn::com::CComBSTR why;
        if (GetErrorInfo(0, &error) == S_OK && error) error->GetDescription(&why);
        report += std::string("FileOpen ") + (FAILED(opened) ? "failed" : "succeeded") + "\n" + why.toUtf8() + "\n";
        data = nullptr;
        application->Quit();
        const bool written = ::write(channel[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && ::waitpid(client, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool ended = ::waitpid(client, nullptr, WNOHANG) != 0;
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    ::close(channel[0]);
    ASSERT_TRUE(ended) << "a call waited for a window: " << report;
    EXPECT_EQ(report.substr(0, report.find('\n')), "Open 0") << report;
    EXPECT_NE(report.find("FileOpen failed\n"), std::string::npos) << report;
    EXPECT_NE(report.find("damaged.bnp"), std::string::npos) << "the reason names the map: " << report;
}

// A client that dies while its call waits in a dialog (the choice of one map or several when a host
// connects in step): the dialog goes with it, the call returns and the server runs down instead of
// staying behind with its lock.
TEST_F(ProgramTest, AServerWhoseClientDiesDuringADialogRunsDown)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    SwitchStartScreenOff();
    int channel[2];
    ASSERT_EQ(0, ::pipe(channel));
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        ::close(channel[0]);
        CComPtr<IBNApplication> application;
        if (FAILED(CoCreateInstance(CLSID_BNApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                    reinterpret_cast<void**>(&application.p))))
            ::_exit(1);
        const pid_t server = bn::com::rpc::serverProcessId(application);
        if (::write(channel[1], &server, sizeof server) != ssize_t(sizeof server)) ::_exit(1);
        VARIANT none;
        VariantInit(&none);
        application->Connect(nullptr, bn::com::CComBSTR(u"MindManager.Application.6"), 0, none); // waits in the dialog
        ::_exit(2);
    }
    ::close(channel[1]);
    pid_t server = 0;
    const ssize_t got = ::read(channel[0], &server, sizeof server);
    ::close(channel[0]);
    ASSERT_EQ(ssize_t(sizeof server), got);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(0, ::waitpid(client, nullptr, WNOHANG)) << "the client's Connect returned without its dialog";
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    const std::optional<int> status = waitForExit(server);
    ASSERT_TRUE(status) << "the server stayed after its client died";
    EXPECT_TRUE(exitedWith(status, 0)) << *status;
}

TEST_F(ProgramTest, AClientsOpenFailsWithoutADisplayAndQuitEndsTheServer)
{
    ASSERT_EQ(0, runProcess(Program(), {"-RegServer"}).status);
    // No display: the server runs without Qt's windows.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name)) {
            saved.emplace_back(name, value);
            unsetenv(name);
        }
    CComPtr<IBNApplication> application;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_BNApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                     reinterpret_cast<void**>(&application.p)));
    const pid_t server = bn::com::rpc::serverProcessId(application);
    EXPECT_EQ(E_FAIL, application->Open());
    EXPECT_EQ(S_OK, application->Quit()); // without a window: the server ends although we still hold it
    const std::optional<int> status = waitForExit(server);
    ASSERT_TRUE(status) << "the server did not end";
    EXPECT_TRUE(exitedWith(status, 0)) << *status;
    EXPECT_NE(S_OK, application->ShowWindow());
    for (const auto& [name, value] : saved)
        setenv(name, value.c_str(), 1);
}

} // namespace
} // namespace bn::test
