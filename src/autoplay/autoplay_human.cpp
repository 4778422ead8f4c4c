// The human-like autoplay player and the persistent object that brings it into every game scene.
#include "autoplay/autoplay_human.h"

#include <algorithm>
#include <cmath>

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/stage_block.h"
#include "autoplay/autoplay.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_events.h"
#include "targets/random_protect_rotation.h"
#include "targets/second_target.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace {

double now() { return engine::Engine::current().time(); }
double step() { return engine::Engine::current().deltaTime(); }

float worldGravityY() {
    const auto* physics = engine::Engine::current().findSystem<engine::PhysicsSystem>();
    return physics ? physics->gravity().y : -9.81f;
}

float angleDifference(float a, float b) { return std::remainder(a - b, 360.0f); }

}  // namespace

// ---- settings ----

double HumanPlayerSettings::reactionDelayMin() const { return 0.25 - 0.05 * std::clamp(skill, 0.0, 1.0); }

double HumanPlayerSettings::timingErrorSeconds() const { return 0.045 - 0.025 * std::clamp(skill, 0.0, 1.0); }

// ---- the player ----

void HumanAutoplayBot::onCreated() {
    random_.seed(settings.seed);
    engine::DebugLog::log("Autoplay on (human-like, skill " + std::to_string(settings.skill) + ")");
}

void HumanAutoplayBot::update() {
    GamePlayManager* controller = GamePlayManager::instance.get();
    if (!controller || stopped_) return;
    AutoplaySummary& s = AutoplayBot::summary();
    const bool atResultScreen = tally_.followFrame(*controller, s);
    see(*controller);
    if (atResultScreen) {
        stopped_ = true;
        return;
    }
    if (GameManager::isGameOver) {
        tapAt_ = -1;
        waitingSince_ = -1;
        failedRun_.update(*controller, s, now());
        return;
    }
    failedRun_.runGoesOn();
    if (!controller->currentKnife) return;
    if (tapAt_ >= 0) {
        // The finger is on its way: it comes down whatever the ring does meanwhile.
        if (now() + 1e-9 >= tapAt_) tapNow(*controller);
        return;
    }
    if (controller->SecondBattle)
        playSecondBattle(*controller);
    else
        playThrow(*controller);
}

void HumanAutoplayBot::see(GamePlayManager& controller) {
    TargetMask* mask = controller.CurrentMask.get();
    Target* target = mask ? mask->Owner.get() : nullptr;
    forecaster_.observe(target, now(), step());
    const RandomProtectRotation* ring = target ? target->protectRotation.get() : nullptr;
    if (ring != ringSeen_) {
        sights_.clear();
        ringSeen_ = ring;
    }
    if (!ring) return;
    const float raw = ring->transform().localRotation();
    const float angle = sights_.empty() ? raw : sights_.back().angle + angleDifference(raw, sights_.back().angle);
    sights_.push_back({now(), angle});
    const double keep = settings.reactionDelayMax() + 2 * kSpeedWindowSeconds + 4 * step();
    while (sights_.size() > 2 && sights_.front().time < now() - keep) sights_.pop_front();
}

bool HumanAutoplayBot::judgement(double& angle, double& speed) {
    if (sights_.empty()) return false;
    const double seenAt = now() - reactionDelay_;
    if (sights_.front().time > seenAt - 2 * kSpeedWindowSeconds + 1e-9) return false;  // not watched long enough
    auto at = [&](double t) {
        const auto it = std::lower_bound(sights_.begin(), sights_.end(), t,
                                         [](const Sight& s, double time) { return s.time < time - 1e-9; });
        return it == sights_.end() ? sights_.back().angle : it->angle;
    };
    angle = at(seenAt);
    speed = (angle - at(seenAt - kSpeedWindowSeconds)) / kSpeedWindowSeconds;
    const double earlierSpeed =
        (at(seenAt - kSpeedWindowSeconds) - at(seenAt - 2 * kSpeedWindowSeconds)) / kSpeedWindowSeconds;
    judgedChange_ = (speed - earlierSpeed) / kSpeedWindowSeconds;
    return true;
}

float HumanAutoplayBot::judgedAngleAt(double t) const {
    return float(judgedAngle_ + judgedSpeed_ * (t - judgedFrom_));
}

double HumanAutoplayBot::drawTimingError() {
    std::normal_distribution<double> error(0.0, settings.timingErrorSeconds());
    return std::clamp(error(random_), -kTapLeadSeconds, kTapLeadSeconds);
}

void HumanAutoplayBot::playThrow(GamePlayManager& controller) {
    if (!controller.KnifeThrowable()) {
        waitingSince_ = -1;
        return;
    }
    Knife& knife = *controller.currentKnife;
    if (engine::tween::isTweening(knife.gameObject())) return;  // still rising onto the spawn point
    if (waitingSince_ < 0) {
        waitingSince_ = now();
        std::uniform_real_distribution<double> delay(settings.reactionDelayMin(), settings.reactionDelayMax());
        reactionDelay_ = delay(random_);
    }
    // A new knife is looked at for a reaction delay before the first decision.
    if (now() - waitingSince_ < reactionDelay_) return;

    double angle = 0, speed = 0;
    const bool ringInSight = judgement(angle, speed);
    if (!ringInSight && ringSeen_) return;
    judgedAngle_ = angle;
    judgedSpeed_ = ringInSight ? speed : 0;
    if (!ringInSight) judgedChange_ = 0;
    judgedFrom_ = now() - reactionDelay_;
    // The player plans its tap kTapLeadSeconds from now and expects the ring where its old
    // sight, carried on at the speed it saw, puts it then.
    const ThrowForecast forecast = forecaster_.forecast(
        knife, worldGravityY(), [&](double t) { return judgedAngleAt(t + kTapLeadSeconds); });
    // Room for its own timing error at the speed it sees; a player kept waiting grows bolder,
    // and in the end throws at whatever chance there is.
    // A ring seen speeding up or slowing down may be anywhere by the time the knife arrives: the
    // player keeps room for how far that change of speed can carry it over what it has to guess
    // (its reaction, its tap's lead and the knife's flight).
    const double guessed = reactionDelay_ + kTapLeadSeconds + double(forecast.steps) * step();
    const double drift = 0.5 * std::fabs(judgedChange_) * guessed * guessed;
    const float doubt = float(std::fabs(judgedSpeed_) * settings.timingErrorSeconds() + drift) * engine::kDegToRad *
                        kReachFromCentreUnits;
    const double waited = now() - waitingSince_;
    const float patience = float(std::clamp(1.0 - (waited - kPatientSeconds) / kBoldSeconds, 0.0, 1.0));
    const bool safe = forecast.clearance >= (kSafeGapUnits + doubt) * patience;
    using Outcome = ThrowForecast::Outcome;
    const bool worthIt = forecast.outcome == Outcome::Face || forecast.outcome == Outcome::Marble ||
                         (forecast.outcome == Outcome::Segment && patience <= 0 && !StageBlock::IsBossStage(GameManager::Stage()));
    if (!safe || !worthIt) return;
    tapAt_ = now() + kTapLeadSeconds + drawTimingError();
}

void HumanAutoplayBot::playSecondBattle(GamePlayManager& controller) {
    const SecondTarget* timing = controller.SecondTarget.get();
    if (!timing || timing->Hit) return;
    const double windowStart = timing->InternalStartTime, windowEnd = timing->InternalEndTime;
    if (windowEnd <= now()) return;  // this cycle's window is gone; wait for the next
    // Aim the blow at the middle of the window.
    const double aimTap = (windowStart + windowEnd) / 2 - controller.NextSwingBlowDelaySeconds();
    if (now() + kTapLeadSeconds < aimTap) return;
    tapAt_ = std::max(now(), aimTap + drawTimingError());
    if (tapAt_ <= now() + 1e-9) tapNow(controller);
}

void HumanAutoplayBot::tapNow(GamePlayManager& controller) {
    tapAt_ = -1;
    AutoplaySummary& s = AutoplayBot::summary();
    if (controller.SecondBattle) {
        const bool swings = controller.CanSwingLongSword();
        engine::Engine::current().input().noteProgramTap();  // a recording keeps it as a tap
        controller.OnTouch();
        if (swings) ++s.swings;
        return;
    }
    const bool throws = controller.KnifeThrowable();
    engine::Engine::current().input().noteProgramTap();  // a recording keeps it as a tap
    controller.OnTouch();
    if (throws) ++s.knivesThrown;
    waitingSince_ = -1;
}

void installHumanAutoplay(engine::Engine& engine, HumanPlayerSettings settings) {
    installAutoplayLauncher(engine, "HumanAutoplay", "HumanAutoplayBot", [settings](engine::GameObject& object) mutable {
        object.addComponent<HumanAutoplayBot>().settings = settings;
        // Each scene's player draws its own sequence, and a restarted run does not repeat the last.
        settings.seed = settings.seed * 6364136223846793005ull + 1442695040888963407ull;
    });
}
