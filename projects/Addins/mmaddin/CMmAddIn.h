// The add-in object the map editor loads: once connected it adds "Brennic Pro" (start the main
// program and keep the open maps in step), "Send to BN Pro" (send the map to a new main program
// once) and "About Brennic Pro" to the editor's menus, and takes them away again when the editor
// disconnects it.
#pragma once
#include "Addins/mmaddin/MmAddInBuild.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/AddInDesigner.h"

#include <string>

class QWidget;
class CShowCommand;
class CAboutCommandSink;
class CSendToCommandSink;

class CMmAddIn final : public bn::com::ObjectRoot<CMmAddIn>, public bn::com::IDispatchImpl<IDTExtensibility2>
{
    BN_INTERFACE_MAP(CMmAddIn, IDTExtensibility2)

  public:
    // The editor may hold the add-in inside an object of its own.
    static constexpr bool bnAggregatable = true;

    CMmAddIn();

    // IDTExtensibility2
    HRESULT OnConnection(IDispatch* Application, LONG ConnectMode, IDispatch* AddInInst, SAFEARRAY** custom) override;
    HRESULT OnDisconnection(LONG RemoveMode, SAFEARRAY** custom) override;
    HRESULT OnAddInsUpdate(SAFEARRAY** custom) override;
    HRESULT OnStartupComplete(SAFEARRAY** custom) override;
    HRESULT OnBeginShutdown(SAFEARRAY** custom) override;

    std::u16string GetErrorCaption() const;
    void CreateShowCommand();
    // Puts a button for the show command on the editor's tool bar (bar 3).
    void PlaceShowCommand();
    void ReleaseCommands();

    // The editor's application object; null before OnConnection or when it has not this version's face.
    IMmApplication* Application() const { return m_application; }
    HRESULT GetCommands(IMmCommands** commands) const;
    // The editor's main window in this process, the owner of the add-in's windows; null when there is none.
    QWidget* MainWindow() const;
    CShowCommand* ShowCommand() const { return m_showCommand; }

  private:
    ~CMmAddIn();
    // Adds `name` with `caption` at `placement`, wires `sink` to it; null when the editor refuses.
    template <class Sink>
    bn::com::CComPtr<IMmCommand> AddCommand(IMmCommands* commands, const char16_t* name, const char16_t* caption,
                                            LONG placement, bn::com::CComPtr<Sink>& sink);

    bn::com::CComPtr<IMmApplication> m_application;
    CShowCommand* m_showCommand = nullptr; // owned
    bn::com::CComPtr<IMmCommand> m_aboutCommand;
    bn::com::CComPtr<CAboutCommandSink> m_aboutSink;
    bn::com::CComPtr<IMmCommand> m_sendToCommand;
    bn::com::CComPtr<CSendToCommandSink> m_sendToSink;
};
