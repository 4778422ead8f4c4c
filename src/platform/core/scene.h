#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace engine {

/// A set of scene objects with a name. Owns every object created in it; objects are destroyed
/// with it (their hooks run) unless they were moved to the engine's persistent scene.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;

    const std::string& name() const { return name_; }

    /// Creates an active object, as a root or under parent (which must be in this scene).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Roots in order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// An object by path from a root ("Canvas/ResultView/RestartButton"), or nullptr.
    GameObject* find(std::string_view path) const;
    /// The first live object with that tag, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    size_t objectCount() const { return objects_.size(); }
    /// Components attached to this scene's objects (destroyed ones until flushed).
    size_t componentCount() const;

    /// Calls fn for every live object in creation order.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;

    // Frame phases, called by the engine.
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    /// Frees objects and components destroyed this frame.
    void flushDestroyed();
    /// Destroys every object now (scene unload).
    void destroyAll();

    // Used by GameObject and the engine.
    void addRoot(GameObject* object);
    void removeRoot(GameObject* object);
    void queueDestroy(GameObject* object);
    void queueDestroy(Component* component);
    void flushQueued();
    void destroyObjectNow(GameObject* object) { object->destroyNow(); }
    /// Moves a root object and its descendants into another scene.
    void moveRootTo(GameObject& root, Scene& other);
    void markDirty() { dirty_ = true; }
    /// Counts the moves in the object tree (an object given another parent, or another place
    /// among its siblings), so that a view of the tree kept across frames can tell it is current.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void noteHierarchyChange() { ++hierarchyVersion_; }
    /// A component that has not started became live: the next start pass has work. Only that
    /// makes a component startable, so without it the pass can skip its walk over every object.
    void noteStartPending() { startPending_ = true; }
    /// Puts a component just attached to one of this scene's objects on the frame's update and
    /// late-update lists, if it has those hooks of its own.
    void listForFrame(Component& component);
    /// Components on the update and late-update lists (destroyed ones until flushed).
    size_t updateListSize() const { return updates_.size(); }
    size_t lateUpdateListSize() const { return lateUpdates_.size(); }

private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; destroyed ones until flushed
    std::vector<GameObject*> roots_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // The components with an update (lateUpdate) of their own, in the order the frame calls them:
    // their objects' creation order, then their order on the object. A component attached while
    // a list is walked joins it after the walk (it has not started, so it would not run anyway).
    struct FrameList {
        std::vector<Component*> members;  // null: left during a walk, removed after it
        std::vector<Component*> joining;
        bool walking = false;
        bool hasHoles = false;
        size_t size() const { return members.size() + joining.size(); }
    };
    static void insertInOrder(std::vector<Component*>& list, Component* component);
    static void join(FrameList& list, Component* component);
    static void mergeJoining(FrameList& list);
    template <class Hook>
    void walk(FrameList& list, Hook hook);
    void dropFromFrameLists(const std::function<bool(const Component*)>& leaves);
    FrameList updates_;
    FrameList lateUpdates_;
    uint64_t nextObjectOrder_ = 0;
    bool dirty_ = false;  // something was destroyed and awaits freeing
    uint64_t hierarchyVersion_ = 0;
    bool startPending_ = false;
};

}  // namespace engine
