/*
 * Checks two helpers for skeleton animations. SETSKIN changes the skin, returns the slots to their
 * setup attachments and applies the animation state at once, without waiting for a frame;
 * RESETANIMATION clears the tracks. Both take a pointer or an engine::Ref and do nothing when the
 * component is missing, destroyed or has no skeleton data.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/spine_animation_extension.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"

namespace {

std::shared_ptr<const engine::SkeletonData> handData() {
    // "Dagger" is the setup attachment of the knife slot, the value a slot reset has to bring
    // back.
    return engine::SkeletonDataBuilder("Hand")
        .slot("knife", "Dagger")
        .skin("Dagger_001")
        .skin("Dagger_002")
        .animation("001_Idle", 1.0)
        .build();
}

class SkinHelpers : public ::testing::Test {
protected:
    // Must stay declared before hand_: members are initialised in order, and hand_ is created
    // inside this engine.
    engine::Engine engine_;
    engine::SkeletonAnimation& hand_ =
        engine::createObject("Hand").addComponent<engine::SkeletonAnimation>(handData(), "001_Idle", true);
};

TEST_F(SkinHelpers, SetSkinChangesTheSkinAppliesTheStateAndResetsTheSlots) {
    engine::SlotPose* knife = hand_.skeleton()->findSlot("knife");
    ASSERT_NE(knife, nullptr);
    // Any attachment other than the setup one would do; it makes the reset visible.
    knife->attachment = "Thrown";
    // The new track exists in the state only, so the pose still holds one. Finding two after
    // SETSKIN, with no engine step between, proves that the helper applied the state.
    hand_.state()->setAnimation(1, "001_Idle", false);  // not yet in the pose
    ASSERT_EQ(hand_.pose()->tracks.size(), 1u);

    SpineAnimationExtension::SETSKIN(&hand_, "Dagger_002");

    EXPECT_EQ(hand_.skeleton()->skin().name, "Dagger_002");
    EXPECT_EQ(hand_.pose()->skinName, "Dagger_002");
    ASSERT_EQ(hand_.pose()->tracks.size(), 2u);  // the state was applied
    EXPECT_EQ(hand_.pose()->tracks[1].trackIndex, 1);
    EXPECT_EQ(hand_.skeleton()->findSlot("knife")->attachment, "Dagger");  // back to setup
}

TEST_F(SkinHelpers, AnUnknownSkinKeepsTheSkinButStillResetsTheSlots) {
    // Sets a known skin first, so that the failed change has something to keep.
    SpineAnimationExtension::SETSKIN(&hand_, "Dagger_001");
    hand_.skeleton()->findSlot("knife")->attachment = "Thrown";
    engine::DebugLog::clear();
    SpineAnimationExtension::SETSKIN(engine::Ref<engine::SkeletonAnimation>(&hand_), "NoSuchSkin");
    EXPECT_EQ(hand_.skeleton()->skin().name, "Dagger_001");
    EXPECT_EQ(hand_.skeleton()->findSlot("knife")->attachment, "Dagger");
    EXPECT_EQ(engine::DebugLog::lines().size(), 1u);
}

TEST_F(SkinHelpers, ResetAnimationClearsEveryTrack) {
    hand_.state()->setAnimation(3, "001_Idle", false);
    int ended = 0;
    // Attached after both tracks were started, so it counts only the ends caused by the reset:
    // track 0 from the fixture and track 3.
    hand_.state()->onEnd = [&ended](engine::TrackEntry&) { ++ended; };
    SpineAnimationExtension::RESETANIMATION(&hand_);
    EXPECT_EQ(hand_.state()->current(0), nullptr);
    EXPECT_EQ(hand_.state()->current(3), nullptr);
    EXPECT_EQ(ended, 2);
}

TEST_F(SkinHelpers, MissingSkeletonsAreIgnored) {
    engine::SkeletonAnimation* none = nullptr;
    SpineAnimationExtension::SETSKIN(none, "Dagger_001");
    SpineAnimationExtension::RESETANIMATION(none);

    // Here the component exists but its skeleton is null, a separate case from a null component.
    auto& empty = engine::createObject("NoData").addComponent<engine::SkeletonAnimation>();
    SpineAnimationExtension::SETSKIN(&empty, "Dagger_001");
    SpineAnimationExtension::RESETANIMATION(&empty);
    EXPECT_EQ(empty.skeleton(), nullptr);

    engine::Ref<engine::SkeletonAnimation> gone(&hand_);
    // From here on hand_ refers to a destroyed component, so only the reference gone may be used.
    engine::destroyImmediate(&hand_.gameObject());
    SpineAnimationExtension::SETSKIN(gone, "Dagger_001");
    SpineAnimationExtension::RESETANIMATION(gone);
    EXPECT_FALSE(gone);
}

}  // namespace
