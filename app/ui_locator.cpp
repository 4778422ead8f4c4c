/*
 * Looks a path up in the live scenes; an inactive match in the active scene gives nullopt without
 * trying the persistent one.
 */
#include "ui_locator.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_events.h"

std::optional<engine::Vec2> uiObjectScreenCentre(const std::string& path) {
    engine::Engine& e = engine::Engine::current();
    engine::GameObject* object = e.activeScene().find(path);
    if (!object) object = e.persistentScene().find(path);
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    return engine::UiEventSystem::screenCenterOf(*object);
}
