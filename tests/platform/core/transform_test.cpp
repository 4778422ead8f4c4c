/*
 * Checks transforms on a chain of three objects whose parents are moved, turned and scaled, so
 * that every level affects the knife's world position. The tests compare points transformed in
 * bulk with single ones, and read world positions back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

using namespace engine;

namespace {

// A ring turned and scaled under a moved parent, with a knife stuck in it: a chain of three.
struct TransformChain : ::testing::Test {
    // Members are initialised in the order they are declared, so the engine comes before the
    // objects and each parent before its child.
    Engine engine{1.0 / 60.0};
    GameObject& root = createObject("Target");
    GameObject& ring = createObject("Ring", &root);
    GameObject& knife = createObject("Knife", &ring);

    void SetUp() override {
        root.transform().setLocalPosition({0.3f, 2.1f, 1.5f});
        root.transform().setLocalRotation(17.0f);
        ring.transform().setLocalPosition({-0.7f, 0.45f, -0.25f});
        ring.transform().setLocalRotation(-203.5f);
        ring.transform().setLocalScale({1.3f, -0.8f, 1.0f});
        knife.transform().setLocalPosition({0.1f, -1.9f, 0.125f});
        knife.transform().setLocalRotation(91.0f);
    }
};

TEST_F(TransformChain, ManyPointsAtOnceComeOutExactlyAsOneByOne) {
    const Vec2 local[] = {{0, 0}, {1, 0}, {0, 1}, {-0.35f, 2.75f}, {12.5f, -0.001f}};
    Vec2 together[5];
    std::copy(std::begin(local), std::end(local), together);
    knife.transform().transformPoints(together, 5);
    for (int i = 0; i < 5; ++i) {
        const Vec2 alone = knife.transform().transformPoint(local[i]);
        EXPECT_EQ(together[i].x, alone.x) << i;
        EXPECT_EQ(together[i].y, alone.y) << i;
    }
}

TEST_F(TransformChain, WorldPositionPlacesTheOriginAndSumsTheDepthsFromTheRoot) {
    const Vec3 p = knife.transform().position();
    const Vec2 origin = knife.transform().transformPoint({0, 0});
    EXPECT_EQ(p.x, origin.x);
    EXPECT_EQ(p.y, origin.y);
    // 1.5 - 0.25 + 0.125 = 1.375, and each value is exact in binary, so plain equality works.
    EXPECT_EQ(p.z, (1.5f + -0.25f) + 0.125f);
}

TEST_F(TransformChain, SettingTheWorldPositionKeepsWhatWasAskedFor) {
    knife.transform().setPosition({0.5f, -0.5f, 4.0f});
    const Vec3 p = knife.transform().position();
    // Rotation and scale are undone and applied again, so x and y come back slightly rounded.
    // Depth is just a sum: the parents give 1.25, leaving 2.75 for the knife.
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(p.z, 4.0f);
}

}  // namespace
