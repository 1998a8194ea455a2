#include "Addins/Alarm/notify/BrennicProgram.h"

#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"

using bn::com::CComPtr;

std::shared_ptr<MainProgram> BrennicProgram::Start()
{
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(u"Brennic_C.BNApplication", &clsid))) return nullptr;
    CComPtr<IBNApplication> application;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                reinterpret_cast<void**>(&application.p))))
        return nullptr;
    if (FAILED(application->Open())) return nullptr;
    return std::make_shared<BrennicProgram>(std::move(application));
}

bool BrennicProgram::IsAlive()
{
    CComPtr<IDocumentData> data;
    if (FAILED(m_application.QueryInterface(&data.p)) || !data) return false;
    CComPtr<IDocumentProperties> properties;
    return SUCCEEDED(data->get_Properties(&properties));
}

HRESULT BrennicProgram::FileOpen(const std::u16string& path)
{
    CComPtr<IDocumentData> data;
    const HRESULT hr = m_application.QueryInterface(&data.p);
    if (FAILED(hr) || !data) return FAILED(hr) ? hr : E_NOINTERFACE;
    return data->FileOpen(bn::com::CComBSTR(path));
}

HRESULT BrennicProgram::ShowWindow()
{
    return m_application->ShowWindow();
}

HRESULT BrennicProgram::ShowTask(LONG id)
{
    CComPtr<IDocumentData> data;
    const HRESULT hr = m_application.QueryInterface(&data.p);
    if (FAILED(hr) || !data) return FAILED(hr) ? hr : E_NOINTERFACE;
    return data->ShowTask(id);
}
