// What the fake adapter and the fake add-in share: the call log and their configuration.
//
// Every call a fake receives is appended as one line to the file named by BN_FAKE_PLUGIN_LOG
// ("<name>.<Member>(<arguments>)"), so a test sees the calls of every fake in the order they were
// made. A fake's behaviour comes from the string value "FakeConfig" of its class key
// (HKCR\CLSID\{clsid}): "key=value" pairs separated by ";". Every class registered with a fake's
// module is served by it, so a test registers as many differently configured fakes as it needs.
#pragma once
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/Object.h"
#include "platform/registry/Key.h"
#include "platform/registry/Registrar.h"
#include "typelib/Brennic.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace fake
{

inline void log(const std::string& line)
{
    const char* path = std::getenv("BN_FAKE_PLUGIN_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
    }
}

inline std::string text(BSTR b)
{
    return b ? bn::com::utf16ToUtf8(bn::com::bstrView(b)) : std::string("(null)");
}

// " mask=<ModifyMask>" of a topic as the host shows it during a call, " mask=?" when it cannot.
inline std::string maskOf(IDocumentData* host, LONG taskID)
{
    bn::com::CComPtr<ITaskTree> tree;
    bn::com::CComPtr<ITask> task;
    UINT mask = 0;
    if (!host || FAILED(host->get_TaskTree(&tree)) || !tree || FAILED(tree->GetTask(taskID, &task)) || !task ||
        FAILED(task->get_ModifyMask(&mask)))
        return " mask=?";
    return " mask=" + std::to_string(mask);
}

class Config
{
  public:
    Config() = default;
    explicit Config(std::string_view configText)
    {
        while (!configText.empty()) {
            const size_t end = configText.find(';');
            const std::string_view pair = configText.substr(0, end);
            const size_t eq = pair.find('=');
            if (eq != std::string_view::npos)
                values_[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
            configText = end == std::string_view::npos ? std::string_view() : configText.substr(end + 1);
        }
    }
    // The configuration registered for a class, empty when there is none.
    static Config ofClass(REFCLSID clsid)
    {
        bn::reg::Key key;
        std::u16string configText;
        if (key.open(HKEY_CLASSES_ROOT, u"CLSID\\" + bn::com::guidToString(clsid)) == ERROR_SUCCESS)
            key.queryString(u"FakeConfig", configText);
        return Config(bn::com::utf16ToUtf8(configText));
    }

    std::string text(const std::string& key, const std::string& fallback) const
    {
        auto it = values_.find(key);
        return it == values_.end() ? fallback : it->second;
    }
    // A decimal number, or hexadecimal after "0x" (for HRESULTs).
    int32_t number(const std::string& key, int32_t fallback) const
    {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        std::string_view v = it->second;
        int base = 10;
        if (v.substr(0, 2) == "0x") {
            v.remove_prefix(2);
            base = 16;
        }
        int64_t value = 0;
        std::from_chars(v.data(), v.data() + v.size(), value, base);
        return static_cast<int32_t>(value);
    }

  private:
    std::map<std::string, std::string> values_;
};

// A class factory that hands every new object the configuration of the class it serves.
template <class T>
class Factory final : public bn::com::ObjectRoot<Factory<T>, bn::com::ModuleLock::None>, public IClassFactory
{
    BN_INTERFACE_MAP(Factory, IClassFactory)

  public:
    explicit Factory(Config config) : config_(std::move(config)) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return bn::com::createInstance<T>(riid, ppv, config_);
    }
    HRESULT LockServer(BOOL lock) override
    {
        lock ? bn::com::Module::lock() : bn::com::Module::unlock();
        return S_OK;
    }

  private:
    ~Factory() = default;
    Config config_;
};

// What a fake's DllRegisterServer writes, for trying it by hand: its ProgID, its class and the key
// through which the host finds it, HKLM\SOFTWARE\BN\Brennic\<kind>\<ProgID>.
struct Registration {
    CLSID clsid;
    const char16_t* progId;
    const char16_t* description;
    const char16_t* kind; // "Adapters" or "AddIns"
};

inline HRESULT registration(bn::reg::Registrar& registrar, bool install, const Registration& fake)
{
    static constexpr const char* kScript = R"(
HKCR
{
    %PROGID% = s '%DESCRIPTION%'
    {
        CLSID = s '%CLSID%'
    }
    NoRemove CLSID
    {
        ForceRemove %CLSID% = s '%DESCRIPTION%'
        {
            ProgID = s '%PROGID%'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
        }
    }
}
HKLM
{
    NoRemove SOFTWARE
    {
        NoRemove BN
        {
            NoRemove Brennic
            {
                NoRemove %KIND%
                {
                    ForceRemove %PROGID%
                }
            }
        }
    }
}
)";
    registrar.addReplacement("CLSID", bn::com::guidToString(fake.clsid));
    registrar.addReplacement("PROGID", fake.progId);
    registrar.addReplacement("DESCRIPTION", fake.description);
    registrar.addReplacement("KIND", fake.kind);
    return install ? registrar.registerScript(kScript) : registrar.unregisterScript(kScript);
}

// The class object of a fake: a Factory that hands T the configuration of `clsid`.
template <class T> HRESULT classObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return bn::com::createInstance<Factory<T>>(riid, ppv, Config::ofClass(clsid));
}

} // namespace fake
