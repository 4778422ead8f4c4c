// The persistent front end's life, its scene loads and the back key.
#include "frontend/general_function.h"

#include <algorithm>
#include <string>

#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/toast.h"
#include "frontend/main_menu.h"
#include "platform/core/engine.h"
#include "platform/core/roles.h"
#include "platform/ui/ui_widgets.h"

engine::Ref<GeneralFunction> GeneralFunction::instance;

namespace {
constexpr double kDataResetToastSeconds = 3.0;
}  // namespace

// ---- life ----

void GeneralFunction::onCreated() {
    // A second copy destroys itself before it takes the role, the label callback or the place
    // across loads. The flag is set before the destroy so that onDestroyed leaves the first copy's
    // registrations alone.
    if (instance && instance.get() != this) {
        isDuplicate_ = true;
        engine::destroyImmediate(&gameObject());
        return;
    }
    instance = this;
    engine::takeRole<CoinRewardPresenter>(*this);
    engine::Engine::current().keepAcrossLoads(gameObject());
    if (appleLbl) appleLbl->text = std::to_string(GameManager::Coin());
    // The callback holds a Ref instead of a bare pointer, so a coin change after this object is
    // gone does nothing.
    GameManager::SetLabelRefresh(GameManager::LabelOwner::GeneralFunction, *this, [self = engine::Ref<GeneralFunction>(this)](int coins) {
        if (GeneralFunction* front = self.get())
            if (front->appleLbl) front->appleLbl->text = std::to_string(coins);
    });
}

void GeneralFunction::update() {
    if (engine::Engine::current().input().backReleasedThisFrame()) QuitPopup();
    // The flag is cleared only once a toast exists; until then each frame tries again.
    if (ShowDataResetToast)
        if (Toast* toast = Toast::instance.get()) {
            ShowDataResetToast = false;
            toast->ShowMessage(kDataResetMessage, kDataResetToastSeconds);
        }
}

void GeneralFunction::onDestroyed() {
    if (isDuplicate_) return;
    // A program that quits mid-request cancels it here and waits for its worker.
    regionRequest_.reset();
    regionCheck_ = 0;
    GameManager::ClearLabelRefresh(GameManager::LabelOwner::GeneralFunction, *this);
}

// ---- scenes ----

void GeneralFunction::LoadSceneByName(const std::string& sceneName) { engine::Engine::current().loadScene(sceneName); }

void GeneralFunction::LoadSceneByNameAsync(const std::string& sceneName) {
    if (loading_ && engine::Engine::current().scheduler().isRunning(loading_)) return;  // one load at a time
    loading_ = startSequence(loadSequence(sceneName));
}

std::string GeneralFunction::LoadedSceneName() const { return engine::Engine::current().activeScene().name(); }

// The name is taken by value because the sequence can outlive the caller's string.
engine::Sequence GeneralFunction::loadSequence(std::string sceneName) {
    std::shared_ptr<engine::AsyncSceneLoad> load = engine::Engine::current().loadSceneAsync(sceneName);
    if (!load) co_return;
    // Activation is held back so the bar can be filled before the scenes change. From 0.9 on the
    // load counts as ready: the bar is set to full, activation is allowed, and the loop goes on
    // until isDone.
    load->allowSceneActivation = false;
    float progress = 0;
    for (;;) {
        if (load->isDone) {
            GameManager::LogFirebaseEvent(GameManager::LogEventType::load_end);
            co_return;
        }
        // The maximum keeps the bar from moving back: once progress is 1, a later reading of 0.9
        // still gives 1.
        progress = std::max(load->progress, progress);
        // The menu is looked up again on each pass, since it may be gone once the new scene takes
        // over.
        if (MainMenu* menu = MainMenu::instance.get()) menu->UpdateLoadingBar(progress);
        if (progress >= 0.9f) {
            progress = 1;
            if (MainMenu* menu = MainMenu::instance.get()) menu->UpdateLoadingBar(1);
            load->allowSceneActivation = true;
        }
        co_await engine::nextFrame();
    }
}

// ---- back key ----

void GeneralFunction::QuitPopup() {
    ::QuitPopup* popup = QuitGamePopup.get();
    if (!popup) return;
    if (Helper::IsGameObjectActive(popup))
        popup->Close();
    else
        popup->Show();
}
