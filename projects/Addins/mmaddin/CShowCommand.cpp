/*
 * Starts the main program from its registered class as a local server and connects it to the
 * editor's application object. OnClick keeps one connected program and reuses it while
 * IsApplicationAlive finds it answering. SendTo starts a fresh program on every click, connects it
 * with the editor's window handle and keeps no reference. Failures to start are reported in a
 * message box, and a program whose connection failed is quit.
 */
#include "Addins/mmaddin/CShowCommand.h"

#include "Addins/mmaddin/CMmAddIn.h"
#include "Addins/mmaddin/MmAddInStrings.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Variant.h"
#include "platform/ui/Prompts.h"
#include "platform/win/Handles.h"

#include <QString>
#include <QWidget>

namespace
{

constexpr const char16_t* kProgramProgId = u"Brennic_C.BNApplication";

QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

} // namespace

CShowCommand::CShowCommand(CMmAddIn& owner) : CMmCommand(owner, u"ShowBNCommand", u"sys/BN.bmp") {}

CShowCommand::~CShowCommand()
{
    if (m_program) {
        // The member is cleared before Disconnect, so anything that reaches this command during
        // Disconnect sees no kept program.
        bn::com::CComPtr<IBNApplication> program = m_program;
        m_program = nullptr;
        program->Disconnect();
    }
}

bool CShowCommand::IsApplicationAlive()
{
    bn::com::CComPtr<IDocumentData> data;
    if (FAILED(m_program->QueryInterface(IID_IDocumentData, reinterpret_cast<void**>(&data.p))) || !data) {
        m_program = nullptr;
        return false;
    }
    bn::com::CComPtr<IDocumentProperties> properties;
    // Only S_OK counts as alive; an error or S_FALSE drops the program, so the next click starts a
    // new one.
    if (data->get_Properties(&properties) != S_OK) {
        m_program = nullptr;
        return false;
    }
    return true;
}

void CShowCommand::OnClick()
{
    if (m_program && IsApplicationAlive()) {
        m_program->ShowWindow();
        return;
    }
    // A click that arrives while an earlier one waits in Connect would start a second program.
    if (m_starting) return;
    m_starting = true;
    bn::com::CComPtr<IBNApplication> program = StartProgram();
    // hostWindow 0 asks the program to keep the maps in step; m_starting stays set for the whole
    // call.
    const HRESULT hr = program ? ConnectProgram(program, 0) : E_FAIL;
    m_starting = false;
    if (!program) return;
    // Only a successful connection is kept; a program that failed to connect is quit.
    if (SUCCEEDED(hr))
        m_program = program;
    else
        program->Quit(); // the user cancelled, or no adapter took the editor
}

void CShowCommand::SendTo()
{
    // The program imports the selected topics: without any it would open with an empty map and
    // no word why.
    if (SelectedTopicCount() == 0) {
        bn::ui::messageBoxes().show(m_owner.MainWindow(),
                                    QStringLiteral("No topic is selected in the map. Select the topics to send to "
                                                   "Brennic Pro, then choose \"Send to BN Pro\" again."),
                                    Text(LoadAddInString(IDS_BRENNIC_PRO)), bn::ui::MessageIcon::Information,
                                    bn::ui::MessageButtons::Ok);
        return;
    }
    // The reference is local and is released at return, so nothing is kept.
    bn::com::CComPtr<IBNApplication> program = StartProgram();
    if (!program) return;
    LONG window = 0;
    // Without an application the window stays 0, and ConnectProgram returns E_UNEXPECTED, so the
    // started program is quit.
    if (IMmApplication* application = m_owner.Application()) application->get_MainWindowHandle(&window);
    if (FAILED(ConnectProgram(program, window))) program->Quit();
}

LONG CShowCommand::SelectedTopicCount() const
{
    IMmApplication* application = m_owner.Application();
    bn::com::CComPtr<IMmDocument> document;
    bn::com::CComPtr<IMmSelection> selection;
    LONG count = 0;
    // Any failed step counts as no selection, and SendTo then shows its message instead of
    // starting a program.
    if (!application || FAILED(application->get_ActiveDocument(&document)) || !document ||
        FAILED(document->get_Selection(&selection)) || !selection || FAILED(selection->get_Count(&count)))
        return 0;
    // Only topics are sent; a selected link or boundary is not one.
    LONG topics = 0;
    // Items are indexed from 1 to count. For example, two topics and a link selected give a count
    // of 3, and the loop returns 2.
    for (LONG i = 1; i <= count; ++i) {
        bn::com::CComPtr<IDispatch> item;
        bn::com::CComPtr<IMmTopic> topic;
        if (SUCCEEDED(selection->get_Item(i, &item)) && item &&
            SUCCEEDED(item->QueryInterface(BN_UUIDOF(IMmTopic), reinterpret_cast<void**>(&topic.p))) && topic)
            ++topics;
    }
    return topics;
}

void CShowCommand::OnUpdate()
{
    IMmApplication* application = m_owner.Application();
    if (!application) return;
    bn::com::CComPtr<IMmDocuments> documents;
    if (FAILED(application->get_Documents(VARIANT_FALSE, &documents)) || !documents) return;
    LONG count = 0;
    // A failed count disables the command; a failed Documents call returns early and keeps the
    // previous flag.
    if (FAILED(documents->get_Count(&count))) count = 0;
    m_enabled = count > 0;
}

bn::com::CComPtr<IBNApplication> CShowCommand::StartProgram()
{
    const QString caption = Text(LoadAddInString(IDS_ERROR_CAPTION));
    CLSID clsid{};
    // An unregistered program id produces the message that names it, and nothing is created.
    if (FAILED(CLSIDFromProgID(kProgramProgId, &clsid))) {
        bn::ui::messageBoxes().show(m_owner.MainWindow(),
                                    QStringLiteral("Brennic Pro cannot be started: it is not registered on this "
                                                   "computer (no class \"%1\").")
                                        .arg(Text(kProgramProgId)),
                                    caption, bn::ui::MessageIcon::Error, bn::ui::MessageButtons::Ok);
        return nullptr;
    }
    bn::com::CComPtr<IBNApplication> program;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                        reinterpret_cast<void**>(&program.p));
    if (FAILED(hr) || !program) {
        bn::ui::messageBoxes().show(
            m_owner.MainWindow(),
            QStringLiteral("Brennic Pro could not be started (error 0x%1).").arg(uint32_t(hr), 8, 16, QLatin1Char('0')),
            caption, bn::ui::MessageIcon::Error, bn::ui::MessageButtons::Ok);
        return nullptr;
    }
    return program;
}

HRESULT CShowCommand::ConnectProgram(IBNApplication* program, LONG hostWindow)
{
    IMmApplication* application = m_owner.Application();
    if (!application) return E_UNEXPECTED;
    bn::com::CComPtr<IUnknown> host;
    // The editor's IUnknown is the host object handed to the program.
    const HRESULT hr = application->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&host.p));
    if (FAILED(hr)) return hr;
    VARIANT additional;
    VariantInit(&additional); // not read by the program
    // In step, the call returns once the user has closed the program's document-mode dialog; the
    // editor serves the program's calls meanwhile.
    return program->Connect(host, bn::com::CComBSTR(kAddInBuild.hostId), hostWindow, additional);
}
