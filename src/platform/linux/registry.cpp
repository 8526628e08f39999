/*
 * Answers Windows-style registry calls from a store file. A call turns its handle into an OpenKey
 * through one process-wide table, checks the access recorded there, joins the subkey path where
 * there is one, and hands file, root and path to registry_store, which does the reading and
 * writing. A handle holds only names, so deleting a key in the store leaves its handles in the
 * table until RegCloseKey. The two classes at the end tie a store group and a wait-once span to a
 * scope.
 */
#include "platform/registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/registry_store.h"

namespace wendrel::platform {

namespace {

// What a handle stands for. The store file is looked up when the key is opened, so a handle
// keeps using the file it was opened on.
struct OpenKey {
    std::string file;
    HKEY root = 0;
    std::string path;
    // The rights asked for at opening, which later calls are held to.
    REGSAM access = 0;
};

// Maps handle numbers to open keys under one mutex. find gives a copy, so a handle closed by
// another thread does not pull the key away from a call that is already running.
class HandleTable {
  public:
    HKEY add(OpenKey key) {
        const std::lock_guard lock(m_mutex);
        // Steps of 4 as on Windows; far below the roots, so the two never meet.
        m_next += 4;
        // Numbers only go up, 0x104 first and then 0x108, so a closed handle is not soon taken for
        // another key.
        m_keys.emplace(m_next, std::move(key));
        return m_next;
    }

    std::optional<OpenKey> find(HKEY handle) const {
        // Roots are not in the table. Their entry is made on the spot, with the store path as the
        // environment names it now, an empty key path and every access bit set.
        if (handle == HKEY_CURRENT_USER || handle == HKEY_LOCAL_MACHINE) {
            return OpenKey{registry_store::storeFilePath(), handle, std::string(), ~REGSAM{0}};
        }
        const std::lock_guard lock(m_mutex);
        const auto found = m_keys.find(handle);
        if (found == m_keys.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    bool remove(HKEY handle) {
        const std::lock_guard lock(m_mutex);
        return m_keys.erase(handle) > 0;
    }

  private:
    mutable std::mutex m_mutex;
    std::map<HKEY, OpenKey> m_keys;
    HKEY m_next = 0x100;
};

HandleTable& handles() {
    // Built on first use, which C++ guards against two threads arriving at once.
    static HandleTable table;
    return table;
}

bool isRoot(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

// The full path of subKey below the key's own path. Trailing backslashes are dropped; a path
// that begins with one or holds an empty step names no key.
std::optional<std::string> joinPath(const std::string& base, const char* subKey) {
    // A null subKey counts as an empty one and names the key itself.
    std::string_view sub = subKey != nullptr ? std::string_view(subKey) : std::string_view();
    while (sub.ends_with('\\')) {
        sub.remove_suffix(1);
    }
    // A subKey of backslashes alone has been trimmed to nothing by now, so it passes as empty.
    if (sub.starts_with('\\') || sub.find("\\\\") != std::string_view::npos) {
        return std::nullopt;
    }
    if (sub.empty()) {
        return base;
    }
    if (base.empty()) {
        return std::string(sub);
    }
    return base + '\\' + std::string(sub);
}

std::string valueNameOf(const char* valueName) {
    return valueName != nullptr ? std::string(valueName) : std::string();
}

// Looks up a handle and checks that it was opened with the access the call needs.
LONG openedFor(HKEY key, REGSAM needed, OpenKey& open) {
    std::optional<OpenKey> found = handles().find(key);
    if (!found) {
        return ERROR_INVALID_HANDLE;
    }
    // Every needed bit must be present: a handle opened with KEY_QUERY_VALUE alone is refused
    // where KEY_SET_VALUE is needed. A need of 0 accepts any open handle.
    if ((found->access & needed) != needed) {
        return ERROR_ACCESS_DENIED;
    }
    open = std::move(*found);
    return ERROR_SUCCESS;
}

// The key subKey names below an open handle that has the access the call needs, its own access
// still to be given.
LONG subKeyOf(HKEY key, REGSAM needed, const char* subKey, OpenKey& sub) {
    // sub first receives the parent's entry and then only its path and access are replaced, so the
    // new key stays on the parent's file and root.
    if (const LONG status = openedFor(key, needed, sub); status != ERROR_SUCCESS) {
        return status;
    }
    std::optional<std::string> path = joinPath(sub.path, subKey);
    if (!path) {
        return ERROR_BAD_PATHNAME;
    }
    sub.path = std::move(*path);
    sub.access = 0;
    return ERROR_SUCCESS;
}

}  // namespace

// Asks for no right on the parent handle. samDesired is recorded on the new handle without being
// judged here. *result stays 0 on every failure past the null check.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM samDesired,
                   HKEY* result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = 0;
    OpenKey sub;
    if (const LONG status = subKeyOf(key, 0, subKey, sub); status != ERROR_SUCCESS) {
        return status;
    }
    if (const LONG status = registry_store::keyExists(sub.file, sub.root, sub.path);
        status != ERROR_SUCCESS) {
        return status;
    }
    sub.access = samDesired;
    *result = handles().add(std::move(sub));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD /*reserved*/, char* /*keyClass*/,
                     DWORD /*options*/, REGSAM samDesired, const void* /*securityAttributes*/,
                     HKEY* result, DWORD* disposition) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = 0;
    OpenKey sub;
    const REGSAM needed = isRoot(key) ? 0 : KEY_CREATE_SUB_KEY;
    if (const LONG status = subKeyOf(key, needed, subKey, sub); status != ERROR_SUCCESS) {
        return status;
    }
    bool created = false;
    // Opening a key that exists writes nothing, so it never creates the store.
    LONG status = registry_store::keyExists(sub.file, sub.root, sub.path);
    // Another copy may add the key between the look above and this call; createKey then reports
    // created as false, and the caller is told that an existing key was opened.
    if (status == ERROR_FILE_NOT_FOUND) {
        status = registry_store::createKey(sub.file, sub.root, sub.path, &created);
    }
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    sub.access = samDesired;
    *result = handles().add(std::move(sub));
    return ERROR_SUCCESS;
}

// With data null it reports type and size alone, so that a caller can ask for the size, allocate
// and call again.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataLength) {
    if (reserved != nullptr || (data != nullptr && dataLength == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    OpenKey open;
    if (const LONG status = openedFor(key, KEY_QUERY_VALUE, open); status != ERROR_SUCCESS) {
        return status;
    }
    registry_store::StoredValue value;
    if (const LONG status = registry_store::queryValue(open.file, open.root, open.path,
                                                       valueNameOf(valueName), value);
        status != ERROR_SUCCESS) {
        return status;
    }
    if (type != nullptr) {
        *type = value.type;
    }
    const DWORD size = static_cast<DWORD>(value.data.size());
    if (data == nullptr) {
        if (dataLength != nullptr) {
            *dataLength = size;
        }
        return ERROR_SUCCESS;
    }
    // A 10-byte value and a buffer of 4 give 10 in *dataLength, ERROR_MORE_DATA and an untouched
    // buffer; the type has already been filled in.
    if (*dataLength < size) {
        *dataLength = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.data.data(), size);
    *dataLength = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type,
                    const BYTE* data, DWORD dataLength) {
    if (data == nullptr && dataLength != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    OpenKey open;
    if (const LONG status = openedFor(key, KEY_SET_VALUE, open); status != ERROR_SUCCESS) {
        return status;
    }
    // The bytes go to the store as given: no terminator is added to text, and the length is not
    // compared with the type.
    const std::string_view bytes(reinterpret_cast<const char*>(data),
                                 data != nullptr ? dataLength : 0);
    return registry_store::setValue(open.file, open.root, open.path, valueNameOf(valueName), type,
                                    bytes);
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
    OpenKey open;
    if (const LONG status = openedFor(key, KEY_SET_VALUE, open); status != ERROR_SUCCESS) {
        return status;
    }
    return registry_store::deleteValue(open.file, open.root, open.path, valueNameOf(valueName));
}

// An empty subKey deletes the key the handle itself stands for, while a null one is refused.
LONG RegDeleteKeyA(HKEY key, const char* subKey) {
    if (subKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    OpenKey sub;
    if (const LONG status = subKeyOf(key, 0, subKey, sub); status != ERROR_SUCCESS) {
        return status;
    }
    // An empty joined path is the root itself, which has no row to delete.
    if (sub.path.empty()) {
        return ERROR_ACCESS_DENIED;
    }
    return registry_store::deleteKey(sub.file, sub.root, sub.path);
}

LONG RegCloseKey(HKEY key) {
    if (isRoot(key)) {
        return ERROR_SUCCESS;
    }
    return handles().remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// m_holds is false when this thread already has a group or there is no usable store file. The
// destructor then does nothing, so an inner object does not end an outer group.
RegistryWriteGroup::RegistryWriteGroup()
    : m_holds(registry_store::beginGroup(registry_store::storeFilePath())) {}

RegistryWriteGroup::~RegistryWriteGroup() {
    if (m_holds) {
        registry_store::endGroup();
    }
}

// Only the outermost span on a thread holds, so the end of an inner one does not clear its mark.
RegistryWaitOnce::RegistryWaitOnce() : m_holds(registry_store::beginWaitOnce()) {}

RegistryWaitOnce::~RegistryWaitOnce() {
    if (m_holds) {
        registry_store::endWaitOnce();
    }
}

}  // namespace wendrel::platform
