#include "Addins/mmaddin/CAboutCommandSink.h"

#include "Addins/mmaddin/CAboutDialog.h"
#include "platform/win/Handles.h"

#include <QApplication>
#include <QWidget>

void CAboutCommandSink::OnClick()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return; // an editor without windows
    LONG window = 0;
    if (m_application) m_application->get_MainWindowHandle(&window);
    // The handle names a window of this process; one that is not in the table gives no owner.
    CAboutDialog about(bn::win::windowHandles().get<QWidget>(uint32_t(window)));
    about.exec();
}

void CAboutCommandSink::OnUpdate(VARIANT_BOOL& enabled, VARIANT_BOOL&)
{
    enabled = m_enabled;
}
