/*
 * Keeps key-value pairs in the browser's localStorage behind the KeyValueStorage interface. The
 * JavaScript bodies catch their exceptions and answer with a heap string or 0. For the
 * availability check, write and remove, 0 means success and a string is the reason for failure;
 * for read, 0 means no value. takeString turns such a pointer into an optional and frees it, so a
 * result must pass through it exactly once.
 */
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/store/browser/local_storage.h"

namespace {

// Every call is wrapped: a browser with storage switched off throws on the mere access.
EM_JS(char*, rb_storage_problem, (), {
    try {
        if (typeof localStorage === 'undefined' || localStorage === null) return allocateUTF8('no localStorage');
        localStorage.length;
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.name ? e.name + ': ' + e.message : e));
    }
});

EM_JS(char*, rb_storage_keys, (), {
    try {
        var keys = [];
        // Gathers the names into a snapshot first, so a caller may remove keys while walking the
        // list without shifting the indexes key(i) counts by.
        for (var i = 0; i < localStorage.length; ++i) keys.push(localStorage.key(i));
        return allocateUTF8(JSON.stringify(keys));
    } catch (e) {
        return allocateUTF8('[]');
    }
});

EM_JS(char*, rb_storage_read, (const char* key), {
    try {
        var value = localStorage.getItem(UTF8ToString(key));
        // An empty stored value becomes a pointer to an empty string, not 0, so it stays distinct
        // from a missing key.
        return value === null ? 0 : allocateUTF8(value);
    } catch (e) {
        return 0;
    }
});

// The page may hold the writes back: while another tab plays with the same data, this tab's copy
// is stale and must never overwrite it.
EM_JS(char*, rb_storage_write, (const char* key, const char* value), {
    try {
        // A page without a storageWritable hook lets the write through; an existing hook is asked
        // anew on every write.
        if (Module.storageWritable && !Module.storageWritable()) return allocateUTF8('another tab plays with this data');
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.name ? e.name + ': ' + e.message : e));
    }
});

EM_JS(char*, rb_storage_remove, (const char* key), {
    try {
        if (Module.storageWritable && !Module.storageWritable()) return allocateUTF8('another tab plays with this data');
        localStorage.removeItem(UTF8ToString(key));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.name ? e.name + ': ' + e.message : e));
    }
});

/// Takes a string the page allocated; null stays empty.
std::optional<std::string> takeString(char* text) {
    if (!text) return std::nullopt;
    std::string copy(text);
    // allocateUTF8 takes its memory from malloc, so free is the matching release.
    std::free(text);
    return copy;
}

class LocalStorage final : public engine::KeyValueStorage {
public:
    bool available(std::string& reason) const override {
        const auto problem = takeString(rb_storage_problem());
        // The reason is set only on failure; on success the caller's string is left as it was.
        if (problem) reason = *problem;
        return !problem;
    }
    std::vector<std::string> keys() const override {
        const auto listed = takeString(rb_storage_keys()).value_or("[]");
        // With exceptions off, malformed text gives a discarded value, which is no array, so the
        // list comes back empty.
        const nlohmann::json keys = nlohmann::json::parse(listed, nullptr, /*allow_exceptions=*/false);
        std::vector<std::string> out;
        if (!keys.is_array()) return out;
        for (const auto& key : keys)
            if (key.is_string()) out.push_back(key.get<std::string>());
        return out;
    }
    std::optional<std::string> read(const std::string& key) const override {
        return takeString(rb_storage_read(key.c_str()));
    }
    bool write(const std::string& key, const std::string& value, std::string& reason) override {
        const auto problem = takeString(rb_storage_write(key.c_str(), value.c_str()));
        if (problem) reason = *problem;
        return !problem;
    }
    bool remove(const std::string& key, std::string& reason) override {
        const auto problem = takeString(rb_storage_remove(key.c_str()));
        if (problem) reason = *problem;
        return !problem;
    }
};

}  // namespace

namespace engine {

std::unique_ptr<KeyValueStorage> makeLocalStorage() { return std::make_unique<LocalStorage>(); }

}  // namespace engine
