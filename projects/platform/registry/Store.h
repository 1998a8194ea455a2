// The process's registry: the two hive files of the current registry folder, the table of open
// key handles, and HKEY_CLASSES_ROOT as a view merged from both hives. One mutex guards it all.
//
// Below the user's HKEY_LOCAL_MACHINE lies the machine layer: a read-only HKEY_LOCAL_MACHINE hive
// that an installation writes for every user ($BN_MACHINE_REGISTRY_DIR, default the folder
// "registry" in the program folder; an empty variable means none). Reads see both, the user's
// hive winning; writes go to the user's hive only. A delete removes what the user's hives hold (the
// machine's key or value, if any, then shows again); deleting a key or value that only the machine
// layer holds is refused with ERROR_ACCESS_DENIED, as for a user without rights on the machine's keys.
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
    // Base is the read-only machine layer; writes never reach it.
    enum Hive { Machine, User, Base, HiveCount };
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
    // Where a key is written (never the machine layer).
    static Places placesOf(HKEY root, const std::vector<std::u16string>& path);
    // Where a key is read: the places it is written, then the machine layer.
    Places readPlacesOf(HKEY root, const std::vector<std::u16string>& path) const;
    // The node at each place, null where there is none. A machine layer that cannot be read
    // counts as empty.
    LONG readPlaces(const Places& places, std::vector<const Node*>& nodes);
    // The key or value as the machine layer holds it, or null.
    const Node* baseNode(HKEY root, const std::vector<std::u16string>& path);
    // The nodes of an open key that grants `access`, as readPlaces gives them; the caller holds
    // the lock.
    LONG readKey(HKEY handle, REGSAM access, std::vector<const Node*>& nodes);
    LONG write(const std::function<LONG(Write&)>& change);
    HKEY addHandle(OpenKey key);

    std::mutex mutex_;
    HiveFile hives_[HiveCount];
    std::string folder_;
    std::string baseFolder_;  // empty: no machine layer
    std::unordered_map<HKEY, OpenKey> handles_;
    HKEY nextHandle_ = 1;
};

} // namespace bn::reg
