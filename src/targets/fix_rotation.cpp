#include "targets/random_protect_rotation.h"

void FixRotation::onCreated() { rotation = transform().rotation(); }

// After-frame hook: every tween and movement of the frame has run by now.
void FixRotation::lateUpdate() { transform().setRotation(rotation); }
