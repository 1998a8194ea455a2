// The process's registry: the two hive files of the current registry folder, the table of open
// key handles, and HKEY_CLASSES_ROOT as a view merged from both hives. One mutex guards it all.
#pragma once
#include "platform/registry/HiveFile.h"

#include <functional>
#include <mutex>
#include <unordered_map>

namespace bn::reg {

class Store {
public:
    static Store& instance();

    LONG open(HKEY parent, LPCOLESTR subKey, REGSAM sam, HKEY* result);
    LONG create(HKEY parent, LPCOLESTR subKey, REGSAM sam, HKEY* result, DWORD* disposition);
    LONG close(HKEY key);
    LONG queryValue(HKEY key, std::u16string_view name, Value& value);
    LONG setValue(HKEY key, std::u16string_view name, Value value);
    LONG enumKey(HKEY key, DWORD index, std::u16string& name);
    LONG enumValue(HKEY key, DWORD index, std::u16string& name, Value& value);
    LONG deleteKey(HKEY key, LPCOLESTR subKey, bool tree);
    LONG deleteValue(HKEY key, std::u16string_view name);

private:
    enum Hive { Machine, User, HiveCount };
    // An open key: a predefined root and a path below it, so a handle survives the hive being
    // re-read from its file.
    struct OpenKey {
        HKEY root;
        std::vector<std::u16string> path;
        REGSAM sam;
    };
    // Where a key lives in the hives: one place, or two for HKEY_CLASSES_ROOT (user first, as
    // the user's classes win on reads).
    struct Place {
        Hive hive;
        std::vector<std::u16string> path;
    };
    using Places = std::vector<Place>;
    // Hives touched by a write, read again under the folder lock.
    class Write;

    Store();
    void followFolder();
    LONG resolve(HKEY key, OpenKey& out) const;
    static Places placesOf(HKEY root, const std::vector<std::u16string>& path);
    LONG readPlaces(const Places& places, std::vector<const Node*>& nodes);
    // The nodes of an open key that grants `access`, as readPlaces gives them; the caller holds
    // the lock.
    LONG readKey(HKEY handle, REGSAM access, std::vector<const Node*>& nodes);
    LONG write(const std::function<LONG(Write&)>& change);
    HKEY addHandle(OpenKey key);

    std::mutex mutex_;
    HiveFile hives_[HiveCount];
    std::string folder_;
    std::unordered_map<HKEY, OpenKey> handles_;
    HKEY nextHandle_ = 1;
};

} // namespace bn::reg
