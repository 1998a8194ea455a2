/*
 * Connects the add-in to the editor. OnConnection gets the editor's application interface, builds
 * the show command (putting it on the tool bar when the custom array asks), then adds the About
 * and Send To commands with their sinks. ReleaseCommands undoes all of this and runs on
 * disconnection, on a repeat connection and in the destructor. The Send To sink holds a raw
 * pointer to the show command, so that pointer is cleared before the show command is destroyed.
 */
#include "Addins/mmaddin/CMmAddIn.h"

#include "Addins/mmaddin/CAboutCommandSink.h"
#include "Addins/mmaddin/CSendToCommandSink.h"
#include "Addins/mmaddin/CShowCommand.h"
#include "Addins/mmaddin/MmAddInStrings.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Variant.h"
#include "platform/win/Handles.h"

#include <QWidget>

#include <new>

namespace
{

// Placement codes passed to SetPlacement for the two menus, and the index of the bar in the
// editor's command bars that gets the button.
constexpr LONG kHelpMenu = 16, kSendToMenu = 17;
constexpr LONG kToolBar = 3;

// Whether element 0 of the editor's custom array says to put a button on the tool bar: only a value
// that converts to VARIANT_TRUE does; a missing, empty or unconvertible one does not.
bool WantsToolBarButton(SAFEARRAY** custom)
{
    if (!custom || !*custom) return false;
    // upper starts at -1, so failed calls or an empty array read as having no element; only a
    // range with lower <= 0 <= upper goes on to fetch element 0.
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(*custom, 1, &lower)) || FAILED(SafeArrayGetUBound(*custom, 1, &upper)) ||
        lower > 0 || upper < 0)
        return false;
    VARIANT element, flag;
    VariantInit(&element);
    VariantInit(&flag);
    const LONG index = 0;
    bool wanted = false;
    // VariantChangeType turns a nonzero number into VARIANT_TRUE and 0 into VARIANT_FALSE; a value
    // it cannot convert leaves wanted false.
    if (SUCCEEDED(SafeArrayGetElement(*custom, &index, &element)) &&
        SUCCEEDED(VariantChangeType(&flag, &element, 0, VT_BOOL)))
        wanted = flag.boolVal == VARIANT_TRUE;
    // Both variants are cleared on every path, including a failed fetch or conversion; VariantInit
    // made them safe to clear.
    VariantClear(&flag);
    VariantClear(&element);
    return wanted;
}

} // namespace

CMmAddIn::CMmAddIn() = default;

CMmAddIn::~CMmAddIn()
{
    // An editor that lets go without disconnecting leaves no command behind that points here.
    ReleaseCommands();
}

HRESULT CMmAddIn::OnConnection(IDispatch* Application, LONG, IDispatch*, SAFEARRAY** custom)
{
    try {
        ReleaseCommands(); // a second connection replaces the first one's commands
        m_application = nullptr;
        // A failed query leaves m_application null; the show command is still made, but without an
        // editor command, and GetCommands below then fails, so nothing else is added.
        if (Application)
            Application->QueryInterface(*kAddInBuild.applicationIid, reinterpret_cast<void**>(&m_application.p));
        const bool button = WantsToolBarButton(custom);
        CreateShowCommand();
        if (button) PlaceShowCommand();

        bn::com::CComPtr<IMmCommands> commands;
        // A missing commands collection still reports success, with only the show command built.
        if (FAILED(GetCommands(&commands)) || !commands) return S_OK; // the editor keeps its menus to itself

        m_aboutCommand = AddCommand(commands, u"AboutBrennicPro", u"About Brennic Pro", kHelpMenu, m_aboutSink);
        m_sendToCommand = AddCommand(commands, u"BrennicProSendTo", u"Send to BN Pro", kSendToMenu, m_sendToSink);
        // The Send To sink starts programs through the show command; ReleaseCommands clears this
        // pointer before it destroys that command.
        if (m_sendToSink) m_sendToSink->SetShowCommand(m_showCommand);
        if (m_sendToCommand)
            m_sendToCommand->put_ImageFile(bn::com::CComBSTR((AddInFolder() / u"sys/BN.bmp").u16string()));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

template <class Sink>
bn::com::CComPtr<IMmCommand> CMmAddIn::AddCommand(IMmCommands* commands, const char16_t* name,
                                                  const char16_t* caption, LONG placement,
                                                  bn::com::CComPtr<Sink>& sink)
{
    bn::com::CComPtr<IMmCommand> command;
    if (FAILED(commands->Add(bn::com::CComBSTR(kAddInBuild.commandProgId), bn::com::CComBSTR(name), &command)) ||
        !command)
        return nullptr;
    command->put_Caption(bn::com::CComBSTR(caption));
    command->SetPlacement(placement, -1);
    // A sink that cannot be made leaves the command with no handler; after a failed Connect the
    // sink is dropped, so ReleaseCommands does not disconnect it.
    if (FAILED(bn::com::createObject(&sink))) return command;
    sink->SetApplication(m_application);
    if (FAILED(sink->Connect(command))) sink = nullptr;
    return command;
}

HRESULT CMmAddIn::OnDisconnection(LONG, SAFEARRAY**)
{
    ReleaseCommands();
    return S_OK;
}

HRESULT CMmAddIn::OnAddInsUpdate(SAFEARRAY**) { return S_OK; }
HRESULT CMmAddIn::OnStartupComplete(SAFEARRAY**) { return S_OK; }
HRESULT CMmAddIn::OnBeginShutdown(SAFEARRAY**) { return S_OK; }

std::u16string CMmAddIn::GetErrorCaption() const { return LoadAddInString(IDS_ERROR_CAPTION); }

void CMmAddIn::CreateShowCommand()
{
    if (!m_showCommand) m_showCommand = new CShowCommand(*this);
}

void CMmAddIn::PlaceShowCommand()
{
    try {
        if (!m_application || !m_showCommand || !m_showCommand->MindManagerCommand()) return;
        bn::com::CComPtr<IMmCommandBars> bars;
        bn::com::CComPtr<IMmCommandBar> bar;
        bn::com::CComPtr<IMmCommandBarControls> controls;
        bn::com::CComPtr<IMmCommandBarControl> control;
        if (FAILED(m_application->get_CommandBars(&bars)) || !bars) return;
        if (FAILED(bars->get_Item(kToolBar, &bar)) || !bar) return;
        if (FAILED(bar->get_Controls(&controls)) || !controls) return;
        controls->Add(m_showCommand->MindManagerCommand(), 0, &control);
    } catch (...) {
        // A button that cannot be placed is no reason to fail the connection.
    }
}

void CMmAddIn::ReleaseCommands()
{
    if (m_sendToSink) m_sendToSink->SetShowCommand(nullptr);
    // The member is nulled before Destroy, so nothing reached from here finds a command that may
    // already be gone; Destroy postpones the deletion while a click on it is still running.
    CShowCommand* show = m_showCommand;
    m_showCommand = nullptr;
    CMmCommand::Destroy(show);
    if (m_aboutSink) {
        m_aboutSink->Disconnect();
        m_aboutSink = nullptr;
    }
    m_aboutCommand = nullptr;
    if (m_sendToSink) {
        m_sendToSink->Disconnect();
        m_sendToSink = nullptr;
    }
    m_sendToCommand = nullptr;
}

HRESULT CMmAddIn::GetCommands(IMmCommands** commands) const
{
    if (!commands) return E_POINTER;
    *commands = nullptr;
    // E_UNEXPECTED before a connection, or when the application interface could not be obtained.
    return m_application ? m_application->get_Commands(commands) : E_UNEXPECTED;
}

QWidget* CMmAddIn::MainWindow() const
{
    LONG window = 0;
    if (!m_application || FAILED(m_application->get_MainWindowHandle(&window))) return nullptr;
    // The handle is narrowed to 32 bits for the window table; a handle that is not in the table
    // gives null.
    return bn::win::windowHandles().get<QWidget>(uint32_t(window));
}
