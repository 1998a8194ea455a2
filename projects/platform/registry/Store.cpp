#include "platform/registry/Store.h"

#include "platform/registry/FolderLock.h"
#include "platform/win/Folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace bn::reg {

namespace {

const std::vector<std::u16string> kMachineClasses = {u"SOFTWARE", u"Classes"};
const std::vector<std::u16string> kUserClasses = {u"Software", u"Classes"};
constexpr HKEY kFirstPredefined = 0x80000000u;

bool isPredefined(HKEY key) { return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

std::string registryFolder()
{
    if (const char* dir = std::getenv("BN_REGISTRY_DIR"); dir && *dir) return dir;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "/";
        }
        config = std::string(home) + "/.config";
    }
    return config + "/brennic/registry";
}

std::string machineRegistryFolder()
{
    if (const char* dir = std::getenv("BN_MACHINE_REGISTRY_DIR")) return dir;
    return (bn::win::programFolder() / "registry").string();
}

// The depth of a key below the root of its hive: HKEY_CLASSES_ROOT lies two levels down.
LONG checkDepth(HKEY root, const std::vector<std::u16string>& path)
{
    const size_t depth = path.size() + (root == HKEY_CLASSES_ROOT ? 2 : 0);
    return depth > kMaxKeyDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Names become lines of the hive file, so control characters (line breaks above all) are refused.
bool validName(std::u16string_view name)
{
    for (char16_t c : name)
        if (c < 0x20) return false;
    return true;
}

LONG splitPath(LPCOLESTR subKey, std::vector<std::u16string>& parts)
{
    if (!subKey) return ERROR_SUCCESS;
    std::u16string_view rest(subKey);
    while (!rest.empty()) {
        const size_t end = rest.find(u'\\');
        const std::u16string_view part = rest.substr(0, end);
        if (!validName(part) || part.size() > kMaxKeyName) return ERROR_INVALID_PARAMETER;
        if (!part.empty()) parts.emplace_back(part);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
    }
    return ERROR_SUCCESS;
}

std::vector<std::u16string> joined(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b)
{
    std::vector<std::u16string> out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

bool anyNode(const std::vector<const Node*>& nodes)
{
    for (const Node* n : nodes)
        if (n) return true;
    return false;
}

} // namespace

class Store::Write {
public:
    explicit Write(Store& store) : store_(store) {}

    // Reads the hives of `places` again, once per write.
    LONG load(const Places& places)
    {
        for (const Place& p : places) {
            if (loaded_[p.hive]) continue;
            if (const LONG r = store_.hives_[p.hive].refresh(true)) return r;
            loaded_[p.hive] = true;
        }
        return ERROR_SUCCESS;
    }
    Node& root(Hive hive) { return store_.hives_[hive].root(); }
    Node* node(const Place& p) { return root(p.hive).findPath(p.path); }
    void changed(Hive hive) { changed_[hive] = true; }
    bool isChanged(Hive hive) const { return changed_[hive]; }

private:
    Store& store_;
    bool loaded_[HiveCount] = {};
    bool changed_[HiveCount] = {};
};

Store& Store::instance()
{
    static Store* store = new Store; // never destroyed: handles may be closed by static destructors
    return *store;
}

Store::Store()
    : hives_{HiveFile("HKEY_LOCAL_MACHINE"), HiveFile("HKEY_CURRENT_USER"), HiveFile("HKEY_LOCAL_MACHINE")}
{
}

void Store::followFolder()
{
    // Tests point BN_REGISTRY_DIR and BN_MACHINE_REGISTRY_DIR at fresh folders while the process runs.
    std::string folder = registryFolder();
    if (folder != folder_) {
        folder_ = std::move(folder);
        hives_[Machine].setFolder(folder_);
        hives_[User].setFolder(folder_);
    }
    std::string base = machineRegistryFolder();
    if (base == folder_) base.clear(); // the user's own hives are never also the layer below them
    if (base != baseFolder_) {
        baseFolder_ = std::move(base);
        hives_[Base].setFolder(baseFolder_);
    }
}

LONG Store::resolve(HKEY key, OpenKey& out) const
{
    if (isPredefined(key)) {
        out = OpenKey{key, {}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    const auto it = handles_.find(key);
    if (it == handles_.end()) return ERROR_INVALID_HANDLE;
    out = it->second;
    return ERROR_SUCCESS;
}

Store::Places Store::placesOf(HKEY root, const std::vector<std::u16string>& path)
{
    if (root == HKEY_LOCAL_MACHINE) return {{Machine, path}};
    if (root == HKEY_CURRENT_USER) return {{User, path}};
    return {{User, joined(kUserClasses, path)}, {Machine, joined(kMachineClasses, path)}};
}

Store::Places Store::readPlacesOf(HKEY root, const std::vector<std::u16string>& path) const
{
    Places places = placesOf(root, path);
    if (!baseFolder_.empty() && root != HKEY_CURRENT_USER)
        places.push_back({Base, root == HKEY_CLASSES_ROOT ? joined(kMachineClasses, path) : path});
    return places;
}

LONG Store::readPlaces(const Places& places, std::vector<const Node*>& nodes)
{
    nodes.clear();
    for (const Place& p : places) {
        if (const LONG r = hives_[p.hive].refresh(false)) {
            if (p.hive != Base) return r;
            nodes.push_back(nullptr); // a damaged or unreadable machine layer is reported once and skipped
            continue;
        }
        nodes.push_back(hives_[p.hive].root().findPath(p.path));
    }
    return ERROR_SUCCESS;
}

const Node* Store::baseNode(HKEY root, const std::vector<std::u16string>& path)
{
    const Places places = readPlacesOf(root, path);
    if (places.back().hive != Base) return nullptr;
    std::vector<const Node*> nodes;
    if (readPlaces({places.back()}, nodes)) return nullptr;
    return nodes.front();
}

LONG Store::write(const std::function<LONG(Write&)>& change)
{
    FolderLock lock;
    if (const LONG r = lock.acquire(folder_)) return r;
    Write w(*this);
    LONG result = change(w);
    for (int h = 0; h < HiveCount; ++h) {
        if (!w.isChanged(Hive(h))) continue;
        const LONG r = hives_[h].save();
        if (result == ERROR_SUCCESS) result = r;
    }
    return result;
}

HKEY Store::addHandle(OpenKey key)
{
    while (handles_.count(nextHandle_)) nextHandle_ = nextHandle_ + 1 < kFirstPredefined ? nextHandle_ + 1 : 1;
    const HKEY h = nextHandle_;
    nextHandle_ = nextHandle_ + 1 < kFirstPredefined ? nextHandle_ + 1 : 1;
    handles_.emplace(h, std::move(key));
    return h;
}

LONG Store::open(HKEY parent, LPCOLESTR subKey, REGSAM sam, HKEY* result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::lock_guard lock(mutex_);
    followFolder();
    OpenKey key;
    if (const LONG r = resolve(parent, key)) return r;
    if (const LONG r = splitPath(subKey, key.path)) return r;
    if (const LONG r = checkDepth(key.root, key.path)) return r;
    key.sam = sam;
    std::vector<const Node*> nodes;
    if (const LONG r = readPlaces(readPlacesOf(key.root, key.path), nodes)) return r;
    if (!key.path.empty() && !anyNode(nodes)) return ERROR_FILE_NOT_FOUND;
    *result = addHandle(std::move(key));
    return ERROR_SUCCESS;
}

LONG Store::create(HKEY parent, LPCOLESTR subKey, REGSAM sam, HKEY* result, DWORD* disposition)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::lock_guard lock(mutex_);
    followFolder();
    OpenKey base;
    if (const LONG r = resolve(parent, base)) return r;
    OpenKey key{base.root, base.path, sam};
    if (const LONG r = splitPath(subKey, key.path)) return r;
    if (const LONG r = checkDepth(key.root, key.path)) return r;

    const Places places = placesOf(key.root, key.path);
    std::vector<const Node*> nodes;
    if (const LONG r = readPlaces(readPlacesOf(key.root, key.path), nodes)) return r;
    bool created = false;
    if (!key.path.empty() && !anyNode(nodes)) {
        if (!(base.sam & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        // A parent that only the machine layer holds is created in the user's hive with the key.
        const bool parentInBase = !base.path.empty() && baseNode(base.root, base.path);
        const LONG r = write([&](Write& w) {
            const Places parentPlaces = placesOf(base.root, base.path);
            if (const LONG r = w.load(places)) return r;
            for (const Place& p : places)
                if (w.node(p)) return ERROR_SUCCESS; // another process made it meanwhile
            bool parentExists = base.path.empty() || parentInBase;
            for (const Place& p : parentPlaces) parentExists = parentExists || w.node(p);
            if (!parentExists) return ERROR_KEY_DELETED;
            // Under HKEY_CLASSES_ROOT new keys go to the machine's classes unless the parent
            // exists only among the user's.
            const Place* target = &places.back();
            if (places.size() == 2 && !base.path.empty() && w.node(parentPlaces[0]) && !w.node(parentPlaces[1]) &&
                !parentInBase)
                target = &places[0];
            w.root(target->hive).createPath(target->path);
            w.changed(target->hive);
            created = true;
            return ERROR_SUCCESS;
        });
        if (r) return r;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = addHandle(std::move(key));
    return ERROR_SUCCESS;
}

LONG Store::close(HKEY key)
{
    std::lock_guard lock(mutex_);
    if (isPredefined(key)) return ERROR_SUCCESS;
    return handles_.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG Store::readKey(HKEY handle, REGSAM access, std::vector<const Node*>& nodes)
{
    followFolder();
    OpenKey key;
    if (const LONG r = resolve(handle, key)) return r;
    if (!(key.sam & access)) return ERROR_ACCESS_DENIED;
    if (const LONG r = readPlaces(readPlacesOf(key.root, key.path), nodes)) return r;
    if (!key.path.empty() && !anyNode(nodes)) return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

LONG Store::queryValue(HKEY handle, std::u16string_view name, Value& value)
{
    std::lock_guard lock(mutex_);
    std::vector<const Node*> nodes;
    if (const LONG r = readKey(handle, KEY_QUERY_VALUE, nodes)) return r;
    for (const Node* n : nodes) {
        if (const Value* v = n ? n->value(name) : nullptr) {
            value = *v;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG Store::setValue(HKEY handle, std::u16string_view name, Value value)
{
    std::lock_guard lock(mutex_);
    followFolder();
    OpenKey key;
    if (const LONG r = resolve(handle, key)) return r;
    if (!(key.sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!validName(name)) return ERROR_INVALID_PARAMETER;
    const Places places = placesOf(key.root, key.path);
    // A key that only the machine layer holds gets its values in the user's hive.
    const bool inBase = !key.path.empty() && baseNode(key.root, key.path);
    return write([&](Write& w) {
        if (const LONG r = w.load(places)) return r;
        // The machine's place first: under HKEY_CLASSES_ROOT a value goes to the user's classes
        // only when the key exists there alone.
        const Place* target = nullptr;
        for (auto p = places.rbegin(); p != places.rend() && !target; ++p)
            if (w.node(*p)) target = &*p;
        if (!target && !key.path.empty() && !inBase) return ERROR_KEY_DELETED;
        if (!target) target = &places.back();
        Node& node = w.root(target->hive).createPath(target->path);
        if (const Value* old = node.value(name); old && old->type == value.type && old->data == value.data)
            return ERROR_SUCCESS;
        if (auto it = node.values.find(name); it != node.values.end())
            it->second = std::move(value);
        else
            node.values.emplace(std::u16string(name), std::move(value));
        w.changed(target->hive);
        return ERROR_SUCCESS;
    });
}

LONG Store::enumKey(HKEY handle, DWORD index, std::u16string& name)
{
    std::lock_guard lock(mutex_);
    std::vector<const Node*> nodes;
    if (const LONG r = readKey(handle, KEY_ENUMERATE_SUB_KEYS, nodes)) return r;
    std::map<std::u16string_view, bool, NameLess> merged;
    for (const Node* n : nodes)
        if (n)
            for (const auto& entry : n->subkeys) merged.emplace(entry.first, true);
    if (index >= merged.size()) return ERROR_NO_MORE_ITEMS;
    name = std::next(merged.begin(), index)->first;
    return ERROR_SUCCESS;
}

LONG Store::enumValue(HKEY handle, DWORD index, std::u16string& name, Value& value)
{
    std::lock_guard lock(mutex_);
    std::vector<const Node*> nodes;
    if (const LONG r = readKey(handle, KEY_QUERY_VALUE, nodes)) return r;
    std::map<std::u16string_view, const Value*, NameLess> merged; // the user's value wins
    for (const Node* n : nodes)
        if (n)
            for (const auto& entry : n->values) merged.emplace(entry.first, &entry.second);
    if (index >= merged.size()) return ERROR_NO_MORE_ITEMS;
    const auto it = std::next(merged.begin(), index);
    name = it->first;
    value = *it->second;
    return ERROR_SUCCESS;
}

LONG Store::deleteKey(HKEY handle, LPCOLESTR subKey, bool tree)
{
    std::lock_guard lock(mutex_);
    followFolder();
    OpenKey key;
    if (const LONG r = resolve(handle, key)) return r;
    std::vector<std::u16string> sub;
    if (const LONG r = splitPath(subKey, sub)) return r;
    if (sub.empty() && !tree) return ERROR_INVALID_PARAMETER;
    if (sub.empty() && key.path.empty()) return ERROR_ACCESS_DENIED; // never empty a whole predefined key
    key.path.insert(key.path.end(), sub.begin(), sub.end());
    if (const LONG r = checkDepth(key.root, key.path)) return r;
    const Places places = placesOf(key.root, key.path);
    std::vector<const Node*> nodes;
    if (const LONG r = readPlaces(readPlacesOf(key.root, key.path), nodes)) return r;
    if (!anyNode(nodes)) return sub.empty() ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
    bool inUserHives = false;
    for (size_t i = 0; i < places.size(); ++i) inUserHives = inUserHives || nodes[i];
    if (!inUserHives) return ERROR_ACCESS_DENIED; // only the read-only machine layer holds it

    // A key deleted through HKEY_CLASSES_ROOT goes from both hives, so it is gone from the view.
    return write([&](Write& w) {
        if (const LONG r = w.load(places)) return r;
        bool found = false;
        for (const Place& p : places) {
            Node* n = w.node(p);
            if (!n) continue;
            found = true;
            if (!tree && !n->subkeys.empty()) return ERROR_ACCESS_DENIED;
        }
        if (!found) return ERROR_FILE_NOT_FOUND;
        for (const Place& p : places) {
            Node* n = w.node(p);
            if (!n) continue;
            if (sub.empty()) {
                n->subkeys.clear();
                n->values.clear();
            } else {
                std::vector<std::u16string> parentPath(p.path.begin(), p.path.end() - 1);
                w.root(p.hive).findPath(parentPath)->subkeys.erase(p.path.back());
            }
            w.changed(p.hive);
        }
        return ERROR_SUCCESS;
    });
}

LONG Store::deleteValue(HKEY handle, std::u16string_view name)
{
    std::lock_guard lock(mutex_);
    followFolder();
    OpenKey key;
    if (const LONG r = resolve(handle, key)) return r;
    if (!(key.sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const Places places = placesOf(key.root, key.path);
    std::vector<const Node*> nodes;
    if (const LONG r = readPlaces(readPlacesOf(key.root, key.path), nodes)) return r;
    bool found = false;
    for (const Node* n : nodes) found = found || (n && n->value(name));
    if (!found) return !key.path.empty() && !anyNode(nodes) ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
    bool inUserHives = false;
    for (size_t i = 0; i < places.size(); ++i) inUserHives = inUserHives || (nodes[i] && nodes[i]->value(name));
    if (!inUserHives) return ERROR_ACCESS_DENIED; // only the read-only machine layer holds it

    return write([&](Write& w) {
        if (const LONG r = w.load(places)) return r;
        bool erased = false;
        for (const Place& p : places) {
            Node* n = w.node(p);
            if (!n) continue;
            const auto it = n->values.find(name);
            if (it == n->values.end()) continue;
            n->values.erase(it);
            erased = true;
            w.changed(p.hive);
        }
        return erased ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

} // namespace bn::reg
