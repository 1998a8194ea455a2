// Registering the fake adapter and add-in (support/plugins) in the test registry, and reading the
// log of the calls they received. Header-only; the test program links bncom.
#pragma once
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "support/TempEnv.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bn::test
{

enum class FakeKind { Adapter, AddIn, MmAddIn };

// Points the fakes' log at a fresh file (BN_FAKE_PLUGIN_LOG) and returns its path.
inline std::string startFakeLog()
{
    const std::string path = makeTempDir("fakelog") + "/calls.log";
    setenv("BN_FAKE_PLUGIN_LOG", path.c_str(), 1);
    return path;
}

// Appends a line of the test's own fakes to the same log, so one log shows the order of everything.
inline void logCall(const std::string& line)
{
    const char* path = std::getenv("BN_FAKE_PLUGIN_LOG");
    if (!path) return;
    std::ofstream(path, std::ios::app) << line << "\n";
}

// The lines logged since startFakeLog, in order.
inline std::vector<std::string> fakeLog()
{
    std::vector<std::string> lines;
    const char* path = std::getenv("BN_FAKE_PLUGIN_LOG");
    if (!path) return lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Only the lines that start with one of `prefixes` ("A." keeps the calls of the fake named A).
inline std::vector<std::string> fakeLog(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& line : fakeLog())
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
                break;
            }
    return kept;
}

// Registers a class served by the fake's module under `progId`, with the configuration `config`
// (see support/plugins/FakeAdapter.cpp and FakeAddIn.cpp), and lists it under the host's discovery
// key unless `listed` is false. Returns the class id.
inline CLSID registerFakePlugin(FakeKind kind, const std::u16string& progId, const std::string& config,
                                bool listed = true)
{
    CLSID clsid{};
    EXPECT_EQ(CoCreateGuid(&clsid), S_OK);
    const std::u16string clsidText = bn::com::guidToString(clsid);
    const std::string module = binDir() + (kind == FakeKind::Adapter ? "/BNFakeAdapter.so"
                                           : kind == FakeKind::AddIn ? "/BNFakeAddIn.so"
                                                                     : "/BNFakeMmAddIn.so");
    const std::u16string classes = u"Software\\Classes\\";

    bn::reg::Key key;
    EXPECT_EQ(key.create(HKEY_CURRENT_USER, classes + progId + u"\\CLSID"), ERROR_SUCCESS);
    key.setString(u"", clsidText);
    EXPECT_EQ(key.create(HKEY_CURRENT_USER, classes + u"CLSID\\" + clsidText), ERROR_SUCCESS);
    key.setString(u"FakeConfig", bn::com::utf8ToUtf16(config));
    EXPECT_EQ(key.create(HKEY_CURRENT_USER, classes + u"CLSID\\" + clsidText + u"\\InprocServer32"), ERROR_SUCCESS);
    key.setString(u"", bn::com::utf8ToUtf16(module));
    key.setString(u"ThreadingModel", u"Apartment");
    if (listed && kind != FakeKind::MmAddIn) {
        const std::u16string discovery =
            kind == FakeKind::Adapter ? u"SOFTWARE\\BN\\Brennic\\Adapters\\" : u"SOFTWARE\\BN\\Brennic\\Addins\\";
        EXPECT_EQ(key.create(HKEY_LOCAL_MACHINE, discovery + progId), ERROR_SUCCESS);
    }
    return clsid;
}

// Registers a class of the fake MindManager add-in (support/plugins/FakeMmAddIn.cpp) under `progId`
// with `config`, listed in the map editor's add-in key of `version` (5 or 6) with `loadBehavior`.
inline CLSID registerFakeMmAddIn(int version, const std::u16string& progId, const std::string& config,
                                 DWORD loadBehavior = 2)
{
    const CLSID clsid = registerFakePlugin(FakeKind::MmAddIn, progId, config, false);
    bn::reg::Key key;
    EXPECT_EQ(key.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Mindjet\\MindManager\\" +
                                                 std::u16string(version == 5 ? u"5" : u"6") + u"\\AddIns\\" + progId),
              ERROR_SUCCESS);
    key.setDword(u"LoadBehavior", loadBehavior);
    return clsid;
}

// Creates the host's two (empty) discovery keys.
inline void createDiscoveryKeys()
{
    bn::reg::Key key;
    EXPECT_EQ(key.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Adapters"), ERROR_SUCCESS);
    EXPECT_EQ(key.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Addins"), ERROR_SUCCESS);
}

} // namespace bn::test
