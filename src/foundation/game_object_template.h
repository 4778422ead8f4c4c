#pragma once
#include <functional>

#include "platform/core/object.h"

/// A template ("prefab"): a builder that creates a fresh copy of an object tree as a child of
/// parent (or as a root of the active scene when parent is null) and returns its root. Empty
/// when no template is set. The art and the tables fill templates in; game code only clones them.
using GameObjectTemplate = std::function<engine::GameObject&(engine::GameObject* parent)>;

/// Clones a template under parent and places the copy at a world position and world rotation
/// (degrees), keeping that world placement. Returns nullptr when the template is empty.
inline engine::GameObject* cloneTemplate(const GameObjectTemplate& source, engine::GameObject* parent,
                                         engine::Vec3 worldPosition, float worldRotationDegrees = 0) {
    if (!source) return nullptr;
    engine::GameObject& copy = source(parent);
    copy.transform().setPosition(worldPosition);
    copy.transform().setRotation(worldRotationDegrees);
    return &copy;
}
