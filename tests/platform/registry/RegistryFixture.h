// Each registry test gets its own registry folder, so it starts from empty hives.
#pragma once
#include "platform/registry/Key.h"
#include "support/TempEnv.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

class RegistryFixture : public testing::Test {
protected:
    void SetUp() override { useFolder(bn::test::makeTempDir("registry")); }

    void useFolder(const std::string& dir)
    {
        folder = dir;
        setenv("BN_REGISTRY_DIR", folder.c_str(), 1);
    }

    std::string hivePath(const char* hive) const { return folder + "/" + hive + ".reg"; }

public:
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

protected:
    std::string folder;
};
