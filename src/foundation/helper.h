#pragma once
#include "platform/core/object.h"
#include "platform/core/ref.h"

/// Null-safe show, hide and is-shown for editor-set references that may be missing.
class Helper {
public:
    /// Shows or hides object; a missing (or destroyed) object is ignored.
    static void ActiveGameObject(engine::GameObject* object, bool active);
    /// Shows or hides the object component is attached to; a missing component is ignored.
    static void ActiveGameObject(engine::Component* component, bool active);
    template <class T>
    static void ActiveGameObject(const engine::Ref<T>& reference, bool active) {
        ActiveGameObject(reference.get(), active);
    }

    /// Whether object is shown (its own active flag); false when it is missing or destroyed.
    static bool IsGameObjectActive(const engine::GameObject* object);
    /// Whether the object component is attached to is shown; false when it is missing.
    static bool IsGameObjectActive(const engine::Component* component);
    template <class T>
    static bool IsGameObjectActive(const engine::Ref<T>& reference) {
        return IsGameObjectActive(reference.get());
    }
};
