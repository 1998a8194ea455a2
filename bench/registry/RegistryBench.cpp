// bench_registry [RUNS]: times a value written under a key 512 levels deep with names of 255
// characters (a hive that held such a key took seconds for every later write of every program),
// against the floor of the same write to a key one level deep in a hive of its own, and the write
// to a hive grown to the largest size the store allows. Each figure is the median of RUNS runs
// (7 by default) of 20 writes each. Goal: the deep write within 10 times the floor, and in
// milliseconds.
#include "platform/registry/HiveFile.h"
#include "platform/registry/Key.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kWrites = 20;

[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "bench_registry: %s\n", why.c_str());
    std::exit(1);
}

// A fresh registry folder of its own for each case; the store follows BN_REGISTRY_DIR.
void useFolder(const fs::path& root, const char* name)
{
    const fs::path folder = root / name;
    fs::create_directories(folder);
    setenv("BN_REGISTRY_DIR", folder.c_str(), 1);
}

// Milliseconds a write, as the median over `runs` runs of kWrites writes of changing values.
double msPerWrite(bn::reg::Key& key, int runs)
{
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWrites; ++i)
            if (key.setString(u"Value", std::u16string(u"value ") + char16_t(u'a' + (run * kWrites + i) % 26)) !=
                ERROR_SUCCESS)
                die("a write failed");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                     kWrites);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    char pattern[] = "/tmp/bench_registry-XXXXXX";
    if (!mkdtemp(pattern)) die("no temporary folder");
    const fs::path root = pattern;
    setenv("BN_MACHINE_REGISTRY_DIR", "", 1);

    useFolder(root, "floor");
    bn::reg::Key shallow;
    if (shallow.create(HKEY_CURRENT_USER, u"Software") != ERROR_SUCCESS) die("cannot create the shallow key");
    const double floor = msPerWrite(shallow, runs);

    useFolder(root, "deep");
    std::u16string path;
    for (size_t level = 0; level < bn::reg::kMaxKeyDepth; ++level)
        path += (level ? u"\\" : u"") + std::u16string(bn::reg::kMaxKeyName, char16_t(u'a' + level % 26));
    bn::reg::Key deep;
    if (deep.create(HKEY_CURRENT_USER, path) != ERROR_SUCCESS) die("cannot create the deep key");
    const double deepMs = msPerWrite(deep, runs);
    const auto hive = fs::file_size(root / "deep" / "HKEY_CURRENT_USER.reg");

    // A hive filled close to its bound with one large value: what every write costs at worst.
    useFolder(root, "full");
    bn::reg::Key full;
    if (full.create(HKEY_CURRENT_USER, u"Software\\Full") != ERROR_SUCCESS) die("cannot create the full key");
    if (full.setBinary(u"Blob", std::vector<BYTE>(bn::reg::kMaxHiveBytes * 3 / 10, 0x5A)) != ERROR_SUCCESS)
        die("cannot fill the hive");
    const double fullMs = msPerWrite(full, runs);

    std::printf("one value write, median of %d runs of %d writes:\n", runs, kWrites);
    std::printf("  floor, a key one level deep:             %8.3f ms\n", floor);
    std::printf("  under a key 512 levels deep (hive %6.0f KB): %8.3f ms = %.1f x floor (goal within 10: %s)\n",
                double(hive) / 1024, deepMs, deepMs / floor, deepMs <= 10 * floor ? "met" : "MISSED");
    std::printf("  in a hive at its bound (%zu MB):          %8.3f ms = %.1f x floor\n",
                bn::reg::kMaxHiveBytes >> 20, fullMs, fullMs / floor);
    fs::remove_all(root);
    return 0;
}
