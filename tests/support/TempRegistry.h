// A registry of a test's own, and what tests read back from the registry. Header-only: tests that
// use it link libbncom themselves.
#pragma once
#include "platform/registry/Key.h"
#include "support/TempEnv.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace bn::test
{

// While it lives, the registry store (BN_REGISTRY_DIR) and its machine layer below
// (BN_MACHINE_REGISTRY_DIR) are fresh empty folders, so a test starts from empty hives; afterwards
// the store is the one before it again.
class TempRegistry
{
  public:
    TempRegistry() : saved_(previous("BN_REGISTRY_DIR")), savedMachine_(previous("BN_MACHINE_REGISTRY_DIR"))
    {
        renew();
    }
    ~TempRegistry()
    {
        restore("BN_REGISTRY_DIR", saved_);
        restore("BN_MACHINE_REGISTRY_DIR", savedMachine_);
    }
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    // Points the store at another fresh empty folder, with an empty machine layer.
    void renew()
    {
        use(makeTempDir("registry"));
        machineFolder_ = makeTempDir("machine-registry");
        setenv("BN_MACHINE_REGISTRY_DIR", machineFolder_.c_str(), 1);
    }
    // Writes the machine layer: `keys` are the lines of a hive file below its header.
    void writeMachineHive(const std::string& keys) const
    {
        std::ofstream(machineFolder_ + "/HKEY_LOCAL_MACHINE.reg") << "Windows Registry Editor Version 5.00\n\n" << keys;
    }
    const std::string& machineFolder() const { return machineFolder_; }
    // Points the store at `folder`, which need not exist.
    void use(const std::string& folder)
    {
        folder_ = folder;
        setenv("BN_REGISTRY_DIR", folder_.c_str(), 1);
    }
    const std::string& folder() const { return folder_; }
    // The file of a hive ("HKEY_CURRENT_USER").
    std::string hivePath(const std::string& hive) const { return folder_ + "/" + hive + ".reg"; }

  private:
    static std::optional<std::string> previous(const char* variable)
    {
        const char* dir = std::getenv(variable);
        return dir ? std::optional<std::string>(dir) : std::nullopt;
    }
    static void restore(const char* variable, const std::optional<std::string>& value)
    {
        if (value)
            setenv(variable, value->c_str(), 1);
        else
            unsetenv(variable);
    }

    std::optional<std::string> saved_;
    std::optional<std::string> savedMachine_;
    std::string folder_;
    std::string machineFolder_;
};

// A test with a registry of its own.
class RegistryTest : public ::testing::Test
{
  protected:
    TempRegistry registry;
};

// The string value `name` of the key at `path`; "<missing>" when the key or the value is not there.
inline std::u16string valueOf(HKEY root, const std::u16string& path, const std::u16string& name = u"")
{
    reg::Key key;
    std::u16string value;
    if (key.open(root, path) != ERROR_SUCCESS || key.queryString(name, value) != ERROR_SUCCESS) return u"<missing>";
    return value;
}

inline bool keyExists(HKEY root, const std::u16string& path)
{
    reg::Key key;
    return key.open(root, path) == ERROR_SUCCESS;
}

} // namespace bn::test
