#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/time/sequence.h"

namespace engine {

/// Where a frame system runs within one frame:
/// input, per-frame hooks, timed sequences, Tweens, Animation, Physics (contacts delivered),
/// after-frame hooks, end-of-frame waits, destroys, scene loads, Audio, then Render.
enum class FramePhase { Tweens, Animation, Physics, Audio, Render };

/// A subsystem ticked once a frame in its phase. Created on first use by Engine::system<T>();
/// T declares `static constexpr FramePhase kPhase`.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void tick(double deltaSeconds) = 0;
    /// Called before the objects of a scene are destroyed on a scene load.
    virtual void sceneUnloading(Scene&) {}
};

/// A scene load running in the background: the scene's preparation steps run one a frame and
/// progress climbs with them to 0.9 (a scene without steps takes a few frames); the scene is
/// activated at the end of the first frame at which activation is allowed.
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    /// Preparation steps run so far, of stepCount.
    size_t stepsDone = 0;
    size_t stepCount = 0;
};

/// The engine: owns the active and persistent scenes, game time, the scheduler, the frame
/// systems and the scene registry. One exists at a time; Engine::current() reaches it.
class Engine {
public:
    explicit Engine(double stepSeconds = 1.0 / 60.0);
    ~Engine();
    Engine(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    /// Game time of the current frame, in seconds: frameCount() × step.
    double time() const { return time_; }
    double deltaTime() const { return step_; }
    int64_t frameCount() const { return frame_; }

    /// Runs one whole frame.
    void step();
    bool inFrame() const { return inFrame_; }

    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    /// Moves a root object (and its children) out of the active scene so that it survives loads.
    void keepAcrossLoads(GameObject& root);

    using SceneBuilder = std::function<void(Scene&)>;
    /// The registry of named scene builders of the current engine (register after creating it).
    static void registerScene(const std::string& name, SceneBuilder builder);
    static bool isSceneRegistered(const std::string& name);
    static std::vector<std::string> registeredScenes();
    /// Work a scene's builder would otherwise do at once (reading tables, baking art, making
    /// sounds): a background load runs one step a frame before the scene is built, and its
    /// progress shows how far it got. A plain load skips them (the builder does the work).
    using PreparationStep = std::function<void()>;
    static void registerScenePreparation(const std::string& name, std::vector<PreparationStep> steps);

    /// Replaces the active scene: at once outside a frame, at the end of the frame inside one.
    /// Returns false (and logs) for an unknown name.
    bool loadScene(const std::string& name);
    /// Loads in the background; the returned record reports progress and activation.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);

    Scheduler& scheduler() { return scheduler_; }
    Input& input() { return input_; }

    template <class T>
    T& system() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it == systems_.end()) {
            auto owned = std::make_unique<T>();
            T& ref = *owned;
            addSystem(std::type_index(typeid(T)), T::kPhase, std::move(owned));
            return ref;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    /// Runs only the systems of one phase (the render phase is also called by hosts directly).
    void tickPhase(FramePhase phase);

    /// Every piece of process state of this engine and its game; destroyed with the engine,
    /// after its scenes.
    Context& context() { return *context_; }
    /// Process state that belongs to this engine (a registry, a service, the run state).
    template <class T>
    T& state() {
        return context_->get<T>();
    }

private:
    void addSystem(std::type_index type, FramePhase phase, std::unique_ptr<FrameSystem> system);
    void mergePendingSystems();
    void performSceneLoad(const std::string& name);
    void advanceAsyncLoad();

    // First member: made before and destroyed after everything else of the engine.
    std::unique_ptr<Context> context_;
    double step_;
    double time_ = 0;
    int64_t frame_ = 0;
    bool inFrame_ = false;
    std::unique_ptr<Scene> persistentScene_;
    std::unique_ptr<Scene> activeScene_;
    std::string pendingLoad_;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
    Scheduler scheduler_;
    Input input_;
    std::map<std::type_index, std::unique_ptr<FrameSystem>> systems_;
    std::vector<std::pair<FramePhase, FrameSystem*>> systemOrder_;
    std::vector<std::pair<FramePhase, FrameSystem*>> pendingSystems_;
    bool tickingSystems_ = false;
};

/// Creates an object in the scene of parent, or in the active scene for a root.
GameObject& createObject(std::string name, GameObject* parent = nullptr);
/// Destroys at the end of the frame (at once outside a frame). Null-safe.
void destroy(GameObject* object);
void destroy(Component* component);
/// Destroys now: hooks run, Refs read empty, it leaves its parent at once. Null-safe.
void destroyImmediate(GameObject* object);

}  // namespace engine
