#pragma once
// Boss stages of the real game scene, headless at 1/60 s: start a run on a boss stage, switch
// the ring's marbles off as knives would, and tap at chosen frames of the second battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_manager.h"
#include "foundation/helper.h"
#include "platform/audio/audio.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"
#include "support/game_scene_fixture.h"
#include "targets/dynamic_hp_bar.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/second_target.h"

namespace boss_test {

/// Runs fn once in the after-frame hooks of the frame it is made in (or the next frame when made
/// between frames): after that frame's physics contacts, where a knife reports its strikes.
struct AfterContacts : engine::Component {
    std::function<void()> fn;
    void lateUpdate() override {
        if (!fn) return;
        std::function<void()> run = std::move(fn);
        fn = nullptr;
        run();
        engine::destroy(&gameObject());
    }
};

class BossFixture : public game_test::GameSceneFixture {
protected:
    /// The first frame whose game time is at or after `seconds`.
    static int64_t firstFrameAt(double seconds) { return int64_t(std::ceil(seconds * 60.0 - 1e-6)); }

    /// Starts a run at `stage` (the debug start) and runs until its target has arrived and a
    /// knife is ready. setup runs before the first frame.
    void startAtStage(int stage, const std::function<void(GamePlayManager&)>& setup = nullptr) {
        loadGameScene([stage, setup](GamePlayManager& c) {
            c.isDebug = true;
            c.cLevel = stage;
            if (setup) setup(c);
        });
        ASSERT_GE(runUntilThrowable(), 0) << "stage " << stage << " never became throwable:\n" << logTail();
    }

    /// The last lines of the debug log, for failure messages.
    static std::string logTail(size_t count = 12) {
        const auto& lines = engine::DebugLog::lines();
        std::string text;
        for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
            text += (lines[i].isError ? "E " : "  ") + lines[i].text + "\n";
        return text;
    }

    TargetMask& face() {
        TargetMask* mask = controller().CurrentMask.get();
        EXPECT_NE(mask, nullptr);
        return *mask;
    }
    Protector& ring() {
        Target* target = face().Owner.get();
        EXPECT_TRUE(target && target->protector);
        return *target->protector;
    }
    SecondTarget& timing() { return *controller().SecondTarget; }

    /// Switches every marble off and reports it, as the knife that strikes the last one does,
    /// in the next frame's after-frame hooks. Returns that frame.
    int64_t knockOffAllMarbles() {
        auto& hook = engine::createObject("KnockOffMarbles").addComponent<AfterContacts>();
        hook.fn = [this] {
            for (const engine::Ref<Marble>& marble : ring().Marbles)
                if (marble) marble->DoOff();
            controller().CheckSecondBattle();
        };
        const int64_t frame = frameCount();
        step();
        return frame;
    }

    /// Taps so that the press lands in `frame` (which must lie ahead). Returns it.
    int64_t tapAt(int64_t frame) {
        runThrough(frame - 1);
        return tap();
    }

    /// The frame of the current wall cycle's first open window frame and its first closed one.
    int64_t windowOpenFrame() { return firstFrameAt(timing().InternalStartTime); }
    int64_t cycleEndFrame() { return firstFrameAt(timing().InternalEndTime); }

    /// Starts of sounds with this effect's clip since the scene began.
    int soundCount(engine::AudioClipPtr SoundManager::*clip) {
        const SoundManager* sounds = SoundManager::instance.get();
        if (!sounds || !(sounds->*clip)) return 0;
        return engine().system<engine::AudioMixer>().startedCount((sounds->*clip)->name);
    }
    /// Names of the analytics events sent so far, in order.
    static std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const engine::AnalyticsEvent& e : engine::AnalyticsSdk::events()) names.push_back(e.name);
        return names;
    }
    static bool sent(const std::string& name) {
        const std::vector<std::string> names = eventNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    /// The animation playing on track 0 of a skeleton, or "".
    static std::string playing(engine::SkeletonComponent* skeleton) {
        engine::AnimationState* state = skeleton ? skeleton->state() : nullptr;
        engine::TrackEntry* entry = state ? state->current(0) : nullptr;
        return entry ? entry->animationName() : std::string();
    }
    /// Fills of the HUD bar that are shown.
    int hpFillsShown() {
        int shown = 0;
        for (const auto& inner : controller().HPBar->HPBarInners) shown += inner && inner->gameObject().activeSelf();
        return shown;
    }
    int hpFramesShown() {
        int shown = 0;
        for (const auto& portion : controller().HPBar->HPBarPortions)
            shown += portion && portion->gameObject().activeSelf();
        return shown;
    }
};

}  // namespace boss_test
