#pragma once
// The preference store's browser back end (built only for the web).
#include <memory>

#include "platform/store/storage_preference_store.h"

namespace engine {

/// The page's localStorage: writes are kept by the browser when setItem returns.
std::unique_ptr<KeyValueStorage> makeLocalStorage();

}  // namespace engine
