// The autoplay bot and the persistent object that brings it into every game scene.
#include "autoplay/autoplay.h"

#include <algorithm>
#include <cmath>

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/stage_block.h"
#include "frontend/main_menu.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_widgets.h"
#include "targets/second_target.h"
#include "targets/target.h"
#include "targets/target_mask.h"

namespace {

// Kept in the engine's context and not in the bot, so the summary carries on from one bot to the
// next.
struct AutoplayState {
    engine::Ref<engine::GameObject> launcher;
    AutoplaySummary summary;
};
engine::Ref<engine::GameObject>& launcherObject() { return engine::context().get<AutoplayState>().launcher; }

double now() { return engine::Engine::current().time(); }

/// The button at path in the active scene when a press on its centre would reach it (shown,
/// interactable, nothing over it), else nullptr.
engine::GameObject* buttonInTheOpen(const char* path) {
    engine::GameObject* object = engine::Engine::current().activeScene().find(path);
    if (!object || !object->activeInHierarchy()) return nullptr;
    const auto* rect = object->getComponent<engine::RectTransform>();
    const auto* button = object->getComponent<engine::Selectable>();
    if (!rect || !button || !button->isInteractable()) return nullptr;
    const engine::UiHit hit = engine::raycastUi(rect->canvasCenter());
    return hit.handler == button ? object : nullptr;
}

/// Brings a player into each game scene, and presses PLAY and RESTART (lives in the persistent
/// scene).
class AutoplayLauncher : public engine::Component {
public:
    std::string playerName;
    AutoplayPlayerMaker makePlayer;

    void update() override {
        if (MainMenu::instance) {
            pressWhenSeen(MainMenu::instance.get(), "Canvas/PlayButton", kAutoplayHomeLookSeconds);
            return;
        }
        GamePlayManager* controller = GamePlayManager::instance.get();
        if (!controller) return;
        if (!player_) {
            engine::GameObject& object = engine::createObject(playerName);
            makePlayer(object);
            player_ = &object;
        }
        if (ownRun_ && Helper::IsGameObjectActive(controller->gameOverView) &&
            pressWhenSeen(controller, "Canvas/ResultView/RestartButton", kAutoplayResultLookSeconds)) {
            AutoplaySummary& s = AutoplayBot::summary();
            ++s.restarts;
            s.resultScreen = false;
        }
    }

private:
    /// Presses the button at path once, after it has been in the open for lookSeconds; screen
    /// is the controller of the screen it belongs to. True in the frame it pressed.
    bool pressWhenSeen(engine::Component* screen, const char* path, double lookSeconds) {
        if (screen != screen_.get()) {
            screen_ = screen;
            seenSince_ = -1;
            pressed_ = false;
        }
        engine::GameObject* button = pressed_ ? nullptr : buttonInTheOpen(path);
        if (!button) {
            seenSince_ = -1;
            return false;
        }
        if (seenSince_ < 0) seenSince_ = now();
        if (now() - seenSince_ < lookSeconds) return false;
        if (engine::UiEventSystem::current().click(*button) == nullptr) return false;
        pressed_ = true;
        ownRun_ = true;  // the next game scene is a run of our own
        return true;
    }

    engine::Ref<engine::GameObject> player_;
    engine::Ref<engine::Component> screen_;
    double seenSince_ = -1;
    bool pressed_ = false;
    bool ownRun_ = false;
};

// Without a physics system the forecast falls back to ordinary earth gravity, pointing down.
float worldGravityY() {
    const auto* physics = engine::Engine::current().findSystem<engine::PhysicsSystem>();
    return physics ? physics->gravity().y : -9.81f;
}

}  // namespace

AutoplaySummary& AutoplayBot::summary() { return engine::context().get<AutoplayState>().summary; }

std::string AutoplayBot::summaryLine() {
    const AutoplaySummary& s = summary();
    std::string line = "autoplay: reached stage " + std::to_string(s.highestStage) + ", " +
                       std::to_string(s.knivesThrown) + " knives thrown (" + std::to_string(s.coinThrows) +
                       " at coins), " + std::to_string(s.swings) + " swings";
    if (!s.bossFaces.empty())
        line += ", " + std::to_string(s.bossesByLongsword) + " bosses beaten by the longsword, " +
                std::to_string(s.bossesByFaceStrikes) + " by face strikes, " + std::to_string(s.bossFaces.size()) +
                " boss faces met";
    if (s.knifeStrikes > 0)
        line += ", " + std::to_string(s.knifeStrikes) + (s.knifeStrikes == 1 ? " knife" : " knives") +
                " struck a knife (last on stage " + std::to_string(s.lastFailedStage) + ")";
    if (s.continues > 0) line += ", continued " + std::to_string(s.continues) + (s.continues == 1 ? " time" : " times");
    line += s.resultScreen ? "; the run ended on stage " + std::to_string(s.resultStage)
                           : (GameManager::isGameOver ? "; the run has failed" : "; still playing");
    if (s.restarts > 0) line += " (restarted " + std::to_string(s.restarts) + (s.restarts == 1 ? " time)" : " times)");
    return line;
}

void AutoplayBot::onCreated() { engine::DebugLog::log("Autoplay on"); }

void AutoplayBot::update() {
    GamePlayManager* controller = GamePlayManager::instance.get();
    if (!controller || stopped_) return;
    AutoplaySummary& s = summary();
    const bool atResultScreen = tally_.followFrame(*controller, s);

    // Follow the ring every frame, so that its turns are known when a throw is allowed.
    TargetMask* mask = controller->CurrentMask.get();
    forecaster_.observe(mask ? mask->Owner.get() : nullptr, now(), engine::Engine::current().deltaTime());

    if (atResultScreen) {
        stopped_ = true;
        return;
    }
    if (GameManager::isGameOver) {
        waitingSince_ = -1;
        failedRun_.update(*controller, s, now());
        return;
    }
    failedRun_.runGoesOn();
    if (!controller->currentKnife) return;  // as the controller's own frame loop
    if (controller->SecondBattle)
        playSecondBattle(*controller);
    else
        playThrow(*controller);
}

void AutoplayBot::playSecondBattle(GamePlayManager& controller) {
    const SecondTarget* timing = controller.SecondTarget.get();
    if (!timing || !controller.CanSwingLongSword()) return;
    // The blow lands when the swing's event fires, up to a frame after its moment.
    const double blow = controller.NextSwingBlowDelaySeconds();
    const double step = engine::Engine::current().deltaTime();
    if (!timing->IsInnerCircleTimeAfter(blow) || !timing->IsInnerCircleTimeAfter(blow + 2 * step)) return;
    engine::Engine::current().input().noteProgramTap();  // a recording keeps it as a tap
    controller.OnTouch();
    ++summary().swings;
}

void AutoplayBot::playThrow(GamePlayManager& controller) {
    if (!controller.KnifeThrowable()) {
        waitingSince_ = -1;
        return;
    }
    Knife& knife = *controller.currentKnife;
    if (engine::tween::isTweening(knife.gameObject())) return;  // still rising onto the spawn point
    if (waitingSince_ < 0) waitingSince_ = now();
    const RingForecast& ring = forecaster_.ring();
    if (!ring.known()) return;

    const ThrowForecast forecast = forecaster_.forecast(knife, worldGravityY());
    const double arrival = now() + double(forecast.steps) * engine::Engine::current().deltaTime();
    const float doubt = ring.spreadAt(arrival) * engine::kDegToRad * kReachFromCentreUnits;
    using Outcome = ThrowForecast::Outcome;
    const bool waitedLong = now() - waitingSince_ > kStallSeconds;
    const bool boss = StageBlock::IsBossStage(GameManager::Stage());
    // A boss ring has no gap: a knife in a segment only stands in the way of its marbles. When no
    // marble has come round with room to spare for a while (the knives in the marbles already off
    // crowd the rest), one that the knife reaches without touching a knife will do.
    const float room = boss && waitedLong ? 0.0f : kSafeGapUnits;
    const bool safe = forecast.clearance >= room + doubt;
    const bool stalled = waitedLong && !boss;
    const bool worthIt = forecast.outcome == Outcome::Face || forecast.outcome == Outcome::Marble ||
                         (forecast.outcome == Outcome::Segment && (forecast.collectsCoin || stalled));
    if (!safe || !worthIt) return;

    engine::Engine::current().input().noteProgramTap();  // a recording keeps it as a tap
    controller.OnTouch();
    AutoplaySummary& s = summary();
    ++s.knivesThrown;
    if (forecast.collectsCoin) ++s.coinThrows;
    waitingSince_ = -1;
}

void installAutoplayLauncher(engine::Engine& engine, const std::string& objectName, const std::string& playerName,
                             AutoplayPlayerMaker makePlayer) {
    if (launcherObject()) return;
    AutoplayBot::summary() = AutoplaySummary{};
    engine::GameObject& object = engine::createObject(objectName);
    auto& launcher = object.addComponent<AutoplayLauncher>();
    launcher.playerName = playerName;
    launcher.makePlayer = std::move(makePlayer);
    engine.keepAcrossLoads(object);
    launcherObject() = &object;
}

void installAutoplay(engine::Engine& engine) {
    installAutoplayLauncher(engine, "Autoplay", "AutoplayBot",
                            [](engine::GameObject& object) { object.addComponent<AutoplayBot>(); });
}
