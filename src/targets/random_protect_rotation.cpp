#include "targets/random_protect_rotation.h"

#include "foundation/timer.h"
#include "platform/tween/easing.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

void RandomProtectRotation::onStarted() {
    // The maker's starting angle is in place by now; the turns add to it.
    if (!RandomRotation.empty()) ApplyRotation();
}

void RandomProtectRotation::onDestroyed() {
    // The turn goes on with the ring; only its call back into this component is dropped.
    turn_.onComplete([] {});
}

const engine::Easing& RandomProtectRotation::easingOf(size_t index) {
    if (easings_.size() != RandomRotation.size()) easings_.assign(RandomRotation.size(), engine::Easing());
    engine::Easing& easing = easings_[index];
    const engine::AnimationCurve& curve = RandomRotation[index].curve;
    if (!easing.curve() || easing.curve()->keys() != curve.keys()) easing = engine::Easing(curve);
    return easing;
}

void RandomProtectRotation::ApplyRotation() {
    if (RandomRotation.empty()) return;
    const int count = int(RandomRotation.size());
    currentRotationIndex = engine::wrapIndex(currentRotationIndex + 1, count);
    const RotationVariation& turn = RandomRotation[size_t(currentRotationIndex)];
    const float startDegrees = engine::normalizeDegrees(transform().localRotation());
    // The tween takes the shortest way, which the patterns rely on (270 turns as -90). The easing
    // is kept from turn to turn and the call back holds only this component (the tween dies with
    // the ring's object, and drops the call when this component goes first), so a turn allocates
    // nothing.
    turn_ = engine::tween::rotateZLocal(gameObject(), startDegrees + turn.z, turn.time)
                .setEase(easingOf(size_t(currentRotationIndex)))
                .onComplete([this] { ApplyRotation(); });
}

void RandomProtectRotation::RotationPauseTest() {
    const engine::Ref<RandomProtectRotation> self(this);
    Timer::Schedule(gameObject(), kPauseTestTurnSeconds, [self] {
        if (self) engine::tween::killAll(self->gameObject());
    });
    Timer::Schedule(gameObject(), kPauseTestTurnSeconds + kPauseTestStandSeconds, [self] {
        if (!self) return;
        self->ApplyRotation();
        self->RotationPauseTest();
    });
}
