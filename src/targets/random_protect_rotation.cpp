#include "targets/random_protect_rotation.h"

#include "foundation/timer.h"
#include "platform/tween/easing.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

void RandomProtectRotation::onStarted() {
    // The maker's starting angle is in place by now; the turns add to it.
    if (!RandomRotation.empty()) ApplyRotation();
}

void RandomProtectRotation::ApplyRotation() {
    if (RandomRotation.empty()) return;
    const int count = int(RandomRotation.size());
    currentRotationIndex = engine::wrapIndex(currentRotationIndex + 1, count);
    const RotationVariation& turn = RandomRotation[size_t(currentRotationIndex)];
    const float startDegrees = engine::normalizeDegrees(transform().localRotation());
    // The tween takes the shortest way, which the patterns rely on (270 turns as -90).
    engine::tween::rotateZLocal(gameObject(), startDegrees + turn.z, turn.time)
        .setEase(engine::Easing(turn.curve))
        .onComplete([self = engine::Ref<RandomProtectRotation>(this)] {
            if (self) self->ApplyRotation();
        });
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
