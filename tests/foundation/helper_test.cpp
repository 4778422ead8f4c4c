/*
 * Checks that Helper switches game objects on and off and reads their state, whether it is given
 * an object or a component, as a raw pointer or as an engine::Ref. A component stands for the
 * object it sits on. Null pointers and references to destroyed targets are ignored on writing and
 * read as hidden.
 */
#include <gtest/gtest.h>

#include "foundation/helper.h"
#include "platform/core/engine.h"

namespace {
struct Marker : engine::Component {};

TEST(Helper, ShowsAndHidesObjectsAndTheObjectsOfComponents) {
    engine::Engine engine;
    engine::GameObject& panel = engine::createObject("Panel");
    Marker& marker = engine::createObject("Icon").addComponent<Marker>();

    Helper::ActiveGameObject(&panel, false);
    Helper::ActiveGameObject(&marker, false);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(marker.gameObject().activeSelf());
    EXPECT_FALSE(Helper::IsGameObjectActive(&panel));
    EXPECT_FALSE(Helper::IsGameObjectActive(&marker));

    Helper::ActiveGameObject(engine::Ref<engine::GameObject>(&panel), true);
    Helper::ActiveGameObject(engine::Ref<Marker>(&marker), true);
    EXPECT_TRUE(Helper::IsGameObjectActive(engine::Ref<engine::GameObject>(&panel)));
    EXPECT_TRUE(Helper::IsGameObjectActive(engine::Ref<Marker>(&marker)));
}

TEST(Helper, MissingReferencesAreIgnoredAndReadHidden) {
    engine::Engine engine;
    // Typed null variables select the object and component overloads; a bare nullptr carries no
    // type to choose by.
    engine::GameObject* noObject = nullptr;
    Marker* noComponent = nullptr;
    Helper::ActiveGameObject(noObject, true);
    Helper::ActiveGameObject(noComponent, true);
    EXPECT_FALSE(Helper::IsGameObjectActive(noObject));
    EXPECT_FALSE(Helper::IsGameObjectActive(noComponent));

    engine::GameObject& gone = engine::createObject("Gone");
    // Both references are taken while their targets exist. Destroying the object takes its
    // component with it, so the calls below receive references that once were valid, a different
    // case from the plain nulls above.
    engine::Ref<Marker> goneMarker(&gone.addComponent<Marker>());
    engine::Ref<engine::GameObject> goneObject(&gone);
    engine::destroyImmediate(&gone);
    Helper::ActiveGameObject(goneObject, true);
    Helper::ActiveGameObject(goneMarker, true);
    EXPECT_FALSE(Helper::IsGameObjectActive(goneObject));
    EXPECT_FALSE(Helper::IsGameObjectActive(goneMarker));
}

TEST(Helper, ShownMeansTheObjectsOwnFlag) {
    engine::Engine engine;
    engine::GameObject& parent = engine::createObject("Parent");
    engine::GameObject& child = engine::createObject("Child", &parent);
    Helper::ActiveGameObject(&parent, false);
    EXPECT_TRUE(Helper::IsGameObjectActive(&child));  // shown itself, though under a hidden parent
    EXPECT_FALSE(child.activeInHierarchy());
}

}  // namespace
