#pragma once
// The real front-end scenes run headless at 1/60 s, for scenario tests: a fresh engine, an
// empty in-memory store, no analytics events, an empty log, a fixed clock, and no region
// service (RINGBLADE_REGION_URL set empty) unless a test names one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "audio/music.h"
#include "content/front_end.h"
#include "content/game_scene.h"
#include "content/scene_registry.h"
#include "foundation/game_manager.h"
#include "foundation/local_time.h"
#include "frontend/general_function.h"
#include "frontend/main_menu.h"
#include "frontend/setting_ui.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/net/http_get.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"
#include "platform/core/random.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_widgets.h"

namespace front_test {

/// 2026-03-01 12:00:00 UTC: "now" for every test.
inline UtcDateTime fixedNow() {
    return UtcDateTime(std::chrono::duration_cast<Ticks>(std::chrono::seconds(1772366400)));
}

class FrontEndFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh engine is a fresh game: memory store, empty log, run state at its start.
        engine_ = std::make_unique<engine::Engine>(1.0 / 60.0);
        engine::Random::shared().reseed(1);
        now_ = fixedNow();
        LocalClock::SetUtcSource([this] { return now_; });
        ::setenv(GeneralFunction::kRegionURLEnvironment, "", 1);
        content::registerScenes();
        engine_->system<engine::AudioMixer>().mixSamples = false;  // as the headless host: plays are counted
    }
    void TearDown() override {
        engine_.reset();
        ::unsetenv(GeneralFunction::kRegionURLEnvironment);
    }

    engine::Engine& engine() { return *engine_; }
    /// Ends the program now, as the host does after a quit.
    void quitNow() { engine_.reset(); }
    void load(const std::string& scene) { ASSERT_TRUE(engine_->loadScene(scene)); }
    std::string sceneName() { return engine_->activeScene().name(); }
    /// Moves the clock on (the game's time does not move).
    void advanceClock(std::chrono::seconds by) { now_ += std::chrono::duration_cast<Ticks>(by); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->step();
    }
    /// Runs frames until done() holds after one; the frame it held after, or -1.
    int64_t runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            engine_->step();
            if (done()) return engine_->frameCount() - 1;
        }
        return -1;
    }
    /// An object by path in the active scene, else in the persistent one.
    engine::GameObject* find(const std::string& path) {
        engine::GameObject* object = engine_->activeScene().find(path);
        return object ? object : engine_->persistentScene().find(path);
    }
    bool isShown(const std::string& path) {
        engine::GameObject* object = find(path);
        return object && object->activeInHierarchy();
    }
    std::string textOf(const std::string& path) {
        engine::GameObject* object = find(path);
        engine::Text* text = object ? object->getComponent<engine::Text>() : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }
    template <class T>
    T* component(const std::string& path) {
        engine::GameObject* object = find(path);
        return object ? object->getComponent<T>() : nullptr;
    }
    /// A player's click: press on the object's centre, release on the next frame.
    bool click(const std::string& path) {
        engine::GameObject* object = find(path);
        if (!object || !object->activeInHierarchy()) return false;
        const engine::Vec2 centre = engine::UiEventSystem::screenCenterOf(*object);
        engine_->input().feedPress(centre);
        engine_->step();
        engine_->input().feedRelease(centre);
        engine_->step();
        return true;
    }
    /// The back key, released in the next frame.
    void back() {
        engine_->input().feedBackReleased();
        engine_->step();
    }
    /// Loads the home scene and runs its first frame.
    void openHome() {
        load(content::kHomeSceneName);
        step();
        ASSERT_NE(MainMenu::instance.get(), nullptr);
    }
    int eventCount(const std::string& name) {
        int n = 0;
        for (const auto& event : engine::AnalyticsSdk::events()) n += event.name == name;
        return n;
    }
    int logCount(const std::string& line) {
        int n = 0;
        for (const auto& entry : engine::DebugLog::lines()) n += entry.text == line;
        return n;
    }
    int soundsStarted(const std::string& clip) { return engine_->system<engine::AudioMixer>().startedCount(clip); }

private:
    std::unique_ptr<engine::Engine> engine_;
    UtcDateTime now_;
};

}  // namespace front_test
