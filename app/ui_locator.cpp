/*
 * Finds UI objects by path in the current engine; the active scene is tried first, so its object
 * hides a persistent one at the same path.
 */
#include "ui_locator.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_events.h"

namespace {
engine::GameObject* findInLoadedScenes(const std::string& path) {
    engine::Engine& e = engine::Engine::current();
    engine::GameObject* object = e.activeScene().find(path);
    return object ? object : e.persistentScene().find(path);
}
}  // namespace

bool uiObjectExists(const std::string& path) { return findInLoadedScenes(path) != nullptr; }

std::optional<engine::Vec2> uiObjectScreenCentre(const std::string& path) {
    engine::GameObject* object = findInLoadedScenes(path);
    // An inactive match ends the search: an active persistent object at that path is not tried.
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    return engine::UiEventSystem::screenCenterOf(*object);
}
