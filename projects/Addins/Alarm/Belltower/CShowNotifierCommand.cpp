/*
 * Shows the alarms again by asking a running notifier to replay them, or else starts the notifier
 * program beside this module, and warns with the program's path when neither works; the command is
 * always enabled and never checked.
 */
#include "Addins/Alarm/Belltower/CShowNotifierCommand.h"

#include "Addins/Alarm/Belltower/AlarmTexts.h"
#include "Addins/Alarm/common/NotifierLink.h"
#include "platform/ui/Prompts.h"
#include "platform/win/ModuleHandle.h"
#include "platform/win/ShellOpen.h"

std::filesystem::path CShowNotifierCommand::NotifierProgram()
{
    static const int anchor = 0;
    // The module is found from the address of a static inside it.
    return bn::win::modulePath(bn::win::moduleHandleOf(&anchor)).parent_path() / "BNNotify";
}

HRESULT CShowNotifierCommand::OnCommand()
{
    if (NotifierLink::post(NotifierLink::Replay)) return S_OK;
    const std::filesystem::path program = NotifierProgram();
    if (bn::win::startDetached(program.string())) return S_OK;
    // The host may be null after a disconnect; the texts are then the keys themselves.
    IDocumentData* host = m_connection->host;
    bn::ui::messageBoxes().show(MainFrameWindow(),
                                Translate(host, u"sCannotStartNotifier") + QStringLiteral("\n") +
                                    QString::fromStdString(program.string()),
                                Translate(host, u"BN Notifier"), bn::ui::MessageIcon::Warning,
                                bn::ui::MessageButtons::Ok);
    return S_OK;
}

HRESULT CShowNotifierCommand::OnUpdateCommand(VARIANT_BOOL* pvbEnabled, VARIANT_BOOL* pvbChecked)
{
    if (!pvbEnabled || !pvbChecked) return E_POINTER;
    *pvbEnabled = VARIANT_TRUE;
    *pvbChecked = VARIANT_FALSE;
    return S_OK;
}
