/*
 * Switches objects on or off and reads their active flag; null or destroyed ones are skipped or
 * read as inactive. Component overloads check isAlive before touching gameObject(), then defer to
 * the object overloads.
 */
#include "foundation/helper.h"

void Helper::ActiveGameObject(engine::GameObject* object, bool active) {
    if (object && !object->isDestroyed()) object->setActive(active);
}

void Helper::ActiveGameObject(engine::Component* component, bool active) {
    if (component && component->isAlive()) ActiveGameObject(&component->gameObject(), active);
}

bool Helper::IsGameObjectActive(const engine::GameObject* object) {
    return object && !object->isDestroyed() && object->activeSelf();
}

bool Helper::IsGameObjectActive(const engine::Component* component) {
    return component && component->isAlive() && IsGameObjectActive(&component->gameObject());
}
