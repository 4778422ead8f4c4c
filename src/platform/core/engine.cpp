/*
 * Drives the game one frame at a time and swaps scenes between frames. step() runs the hooks of
 * the persistent scene before those of the active one, ticks the systems by phase, then flushes
 * destroyed objects and carries out loads, so audio and rendering already see the new scene.
 * inFrame_ links these parts: while it is set, loadScene and destroying an object only queue work
 * for step() to finish, and outside it they act at once. Builders and preparation steps are looked
 * up by scene name, so they must be registered before a load is asked for.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"

namespace engine {
namespace {
Engine* gCurrentEngine = nullptr;

struct SceneRegistry {
    std::map<std::string, Engine::SceneBuilder> builders;
    std::map<std::string, std::vector<Engine::PreparationStep>> preparations;
};
std::map<std::string, Engine::SceneBuilder>& sceneRegistry() { return context().get<SceneRegistry>().builders; }

std::map<std::string, std::vector<Engine::PreparationStep>>& preparationRegistry() {
    return context().get<SceneRegistry>().preparations;
}

// A background load of a scene without preparation steps still takes a few frames so that the
// progress a loading screen shows moves; every load stops at 0.9 until activation is allowed.
constexpr float kAsyncProgressPerFrame = 0.15f;
constexpr float kAsyncHeldProgress = 0.9f;
}  // namespace

Engine::Engine(double stepSeconds)
    : context_(std::make_unique<Context>()),
      step_(stepSeconds),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")),
      activeScene_(std::make_unique<Scene>("Empty")) {
    assert(!gCurrentEngine && "only one engine exists at a time");
    gCurrentEngine = this;
    scheduler_.setClock(0, 0);
    // Tweens and skeletons exist from the start, so that the first one created late in a frame
    // (after its phase) still starts on the same frame rule as every later one.
    system<TweenSystem>();
    system<AnimationSystem>();
}

Engine::~Engine() {
    // Systems hear of each scene while its objects still exist, and the engine stays current so
    // that a component being disabled can still stop its sequences in the scheduler.
    for (auto& [type, system] : systems_) system->sceneUnloading(*activeScene_);
    activeScene_->destroyAll();
    for (auto& [type, system] : systems_) system->sceneUnloading(*persistentScene_);
    persistentScene_->destroyAll();
    activeScene_.reset();
    persistentScene_.reset();
    systemOrder_.clear();
    systems_.clear();
    // The state goes last, once this engine is no longer current: whatever its objects do on
    // the way out reaches the stand-alone context, not a half-destroyed one.
    gCurrentEngine = nullptr;
    std::unique_ptr<Context> state = std::move(context_);
    state.reset();
}

Engine& Engine::current() {
    assert(gCurrentEngine && "no engine exists");
    return *gCurrentEngine;
}

bool Engine::exists() { return gCurrentEngine != nullptr; }

void Engine::addSystem(std::type_index type, FramePhase phase, std::unique_ptr<FrameSystem> system) {
    FrameSystem* raw = system.get();
    systems_.emplace(type, std::move(system));
    // A system created while others tick joins the order once that tick is over.
    pendingSystems_.emplace_back(phase, raw);
    if (!tickingSystems_) mergePendingSystems();
}

// The sort is stable, so systems of one phase tick in the order they were created: with Tweens and
// Animation in place, a new Tweens system lands between the two. Sorting during a tick would shift
// the entries tickPhase is walking by index.
void Engine::mergePendingSystems() {
    if (pendingSystems_.empty()) return;
    systemOrder_.insert(systemOrder_.end(), pendingSystems_.begin(), pendingSystems_.end());
    pendingSystems_.clear();
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void Engine::tickPhase(FramePhase phase) {
    tickingSystems_ = true;
    for (size_t i = 0; i < systemOrder_.size(); ++i)
        if (systemOrder_[i].first == phase) systemOrder_[i].second->tick(step_);
    tickingSystems_ = false;
    mergePendingSystems();
}

void Engine::step() {
    // Multiplying instead of adding up steps keeps rounding errors from piling up over a long run:
    // at a step of 0.25, frame 8 is at 2.0 seconds.
    time_ = double(frame_) * step_;
    scheduler_.setClock(time_, frame_);
    inFrame_ = true;

    persistentScene_->runStarts();
    activeScene_->runStarts();
    persistentScene_->runUpdates();
    activeScene_->runUpdates();
    scheduler_.runTimed(time_, frame_);
    tickPhase(FramePhase::Tweens);
    tickPhase(FramePhase::Animation);
    tickPhase(FramePhase::Physics);
    persistentScene_->runLateUpdates();
    activeScene_->runLateUpdates();
    scheduler_.runEndOfFrame(time_, frame_);
    persistentScene_->flushDestroyed();
    activeScene_->flushDestroyed();

    inFrame_ = false;
    // Loads run with inFrame_ cleared, so a builder that destroys an object does it at once. A
    // background load goes before a queued one; when both are due in the same frame, the queued
    // scene is the one that remains.
    advanceAsyncLoad();
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
        // A moved-from string has no guaranteed content, and a name left here would load the scene
        // again next frame.
        pendingLoad_.clear();
        performSceneLoad(name);
    }
    tickPhase(FramePhase::Audio);
    tickPhase(FramePhase::Render);
    input_.endFrame();
    ++frame_;
}

void Engine::keepAcrossLoads(GameObject& root) {
    GameObject* top = &root;
    while (top->parent()) top = top->parent();
    top->scene().moveRootTo(*top, *persistentScene_);
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { sceneRegistry()[name] = std::move(builder); }

bool Engine::isSceneRegistered(const std::string& name) { return sceneRegistry().count(name) > 0; }

void Engine::registerScenePreparation(const std::string& name, std::vector<PreparationStep> steps) {
    preparationRegistry()[name] = std::move(steps);
}

std::vector<std::string> Engine::registeredScenes() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : sceneRegistry()) names.push_back(name);
    return names;
}

bool Engine::loadScene(const std::string& name) {
    if (!isSceneRegistered(name)) {
        DebugLog::error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    // Inside a frame only the last name asked for is kept, so two calls in one frame load one
    // scene.
    if (inFrame_)
        pendingLoad_ = name;
    else
        performSceneLoad(name);
    return true;
}

std::shared_ptr<AsyncSceneLoad> Engine::loadSceneAsync(const std::string& name) {
    if (!isSceneRegistered(name)) {
        DebugLog::error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    // A new request takes the place of one still running; the older record then stops moving and
    // its isDone stays false.
    asyncLoad_ = std::make_shared<AsyncSceneLoad>();
    asyncLoad_->sceneName = name;
    if (auto it = preparationRegistry().find(name); it != preparationRegistry().end())
        asyncLoad_->stepCount = it->second.size();
    return asyncLoad_;
}

void Engine::advanceAsyncLoad() {
    if (!asyncLoad_) return;
    AsyncSceneLoad& load = *asyncLoad_;
    if (load.stepsDone < load.stepCount) {
        const std::vector<PreparationStep>& steps = preparationRegistry()[load.sceneName];
        // A step that is empty or no longer registered is still counted, so the load can't stall
        // on it. With three steps progress goes 0.3, 0.6, 0.9.
        if (load.stepsDone < steps.size() && steps[load.stepsDone]) steps[load.stepsDone]();
        ++load.stepsDone;
        load.progress = kAsyncHeldProgress * float(load.stepsDone) / float(load.stepCount);
        return;
    }
    // Without steps, six frames of 0.15 reach 0.9; the scene is then activated in a later frame,
    // if allowed.
    if (load.progress < kAsyncHeldProgress) {
        load.progress = std::min(kAsyncHeldProgress, load.progress + kAsyncProgressPerFrame);
        return;
    }
    if (!load.allowSceneActivation) return;
    // Taken out before the builder runs, so that a background load the builder asks for is kept as
    // the next one. The record reports done only once the scene is built.
    auto finished = std::move(asyncLoad_);
    performSceneLoad(finished->sceneName);
    finished->progress = 1.0f;
    finished->isDone = true;
}

void Engine::performSceneLoad(const std::string& name) {
    for (auto& [type, system] : systems_) system->sceneUnloading(*activeScene_);
    activeScene_->destroyAll();
    // The new scene becomes active before its builder runs, so root objects made with createObject
    // land in it.
    activeScene_ = std::make_unique<Scene>(name);
    sceneRegistry()[name](*activeScene_);
}

GameObject& createObject(std::string name, GameObject* parent) {
    Scene& scene = parent ? parent->scene() : Engine::current().activeScene();
    return scene.createObject(std::move(name), parent);
}

void destroy(GameObject* object) {
    if (!object || object->isDestroyed()) return;
    if (Engine::exists() && Engine::current().inFrame())
        object->scene().queueDestroy(object);
    else
        destroyImmediate(object);
}

void destroy(Component* component) {
    if (!component || !component->isAlive()) return;
    Scene& scene = component->gameObject().scene();
    // A component goes through the queue in both cases; outside a frame the queue is flushed right
    // here instead of at the frame's end.
    scene.queueDestroy(component);
    if (!(Engine::exists() && Engine::current().inFrame())) scene.flushQueued();
}

void destroyImmediate(GameObject* object) {
    if (!object || object->isDestroyed()) return;
    object->scene().destroyObjectNow(object);
}

}  // namespace engine
