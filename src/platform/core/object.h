#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/time/sequence.h"
#include "platform/core/transform.h"

namespace engine {

class GameObject;
class Component;
class Scene;
struct Contact;

/// Behaviour attached to a GameObject. Hooks run on the main thread in this order:
/// onCreated (once, when the object is first active), onEnabled, onStarted (once, before the
/// first update), update / lateUpdate every frame while active and enabled, onDisabled,
/// onDestroyed (once). Timed sequences a component starts stop when it is disabled or destroyed;
/// its delayed calls stop when it is destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Starts a timed sequence owned by this component (runs to its first wait at once).
    /// Returns its id, or 0 when it finished at once or this component is not active.
    int startSequence(Sequence seq);
    void stopSequence(int id);
    void stopAllSequences();
    /// A delayed call by name, owned by this component: runs fn once after delaySeconds.
    int invoke(std::string name, double delaySeconds, std::function<void()> fn);
    /// A repeating call: first after delaySeconds, then every periodSeconds.
    int invokeRepeating(std::string name, double delaySeconds, double periodSeconds, std::function<void()> fn);
    void cancelInvoke(int id);
    void cancelInvoke(const std::string& name);
    bool isInvoking(const std::string& name) const;

    /// Sibling component lookups, for convenience.
    template <class T>
    T* getComponent() const;

    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onStarted() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    /// Physics: a solid contact began with another collider (delivered after the step).
    virtual void onCollisionEnter(const Contact&) {}
    /// Physics: another collider entered this trigger, or this collider entered a trigger.
    virtual void onTriggerEnter(const Contact&) {}

private:
    friend class GameObject;
    friend class Scene;
    void attach(GameObject* owner) { gameObject_ = owner; }
    void runCreated();
    void setLive(bool live);

    GameObject* gameObject_ = nullptr;
    uint32_t attachOrder_ = 0;  // its place among its object's components, for the frame lists
    // Whether the concrete class has its own update / lateUpdate; the frame calls only those,
    // and its scene lists only those.
    bool hasUpdate_ = true;
    bool hasLateUpdate_ = true;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;       // onEnabled has run without a matching onDisabled
    bool destroyed_ = false;
};

/// A scene object: name, tag, active flag, transform, components and children. Owned by its
/// scene; reached through raw pointers during a frame and through Ref across frames.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer = 0;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    /// Destroyed, or queued to be destroyed at the end of this frame (it or an ancestor).
    bool isDestroyQueued() const;

    /// Constructs and attaches a component; onCreated (and onEnabled) run at once when the object
    /// is active in the hierarchy.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        owned->hasUpdate_ = overrides<T>(&T::update, &Component::update);
        owned->hasLateUpdate_ = overrides<T>(&T::lateUpdate, &Component::lateUpdate);
        attachComponent(std::move(owned));
        return ref;
    }
    /// The first live component that is a T, or nullptr. The answer is remembered (also when it
    /// is nullptr) until a component is attached to or destroyed on this object, so that asking
    /// every frame costs no type search. Asking writes that memory: an object belongs to one thread.
    template <class T>
    T* getComponent() const {
        const void* type = &lookupKey<T>;
        for (const ComponentLookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(const_cast<void*>(l.found));
        T* found = searchComponent<T>();
        rememberLookup(type, found);
        return found;
    }
    /// The same answer found without the remembered lookups (a search through every component).
    template <class T>
    T* searchComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (GameObject* child : children_)
            if (auto* t = child->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : children_) child->getComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parent() const { return parent_; }
    /// Children in order; destroyed children are removed at once.
    const std::vector<GameObject*>& children() const { return children_; }
    /// Raised when a child is added or removed (re-parenting counts on both parents), and when
    /// this object is destroyed: a sequence waiting for an empty object asks again only then.
    const Signal& childrenChanged() const { return childrenChanged_; }
    /// Re-parents (nullptr makes it a root). keepWorld keeps the world placement; otherwise the
    /// local values are kept and the world placement follows the new parent.
    void setParent(GameObject* parent, bool keepWorld = true);
    void setSiblingIndex(int index);
    int siblingIndex() const;
    /// A direct child by name, or nullptr.
    GameObject* findChild(std::string_view name) const;
    /// A descendant by a slash-separated path of names ("Panel/Button"), or nullptr.
    GameObject* findPath(std::string_view path) const;
    /// "Root/Child/Leaf".
    std::string path() const;

    /// Counts every change of parent of any object, so that a view of the object trees kept
    /// across frames (which rigidbody is above which collider) can tell at once it is current.
    static uint64_t parentChanges() { return parentChanges_; }

    /// Internal: runs hooks when activity in the hierarchy changes.
    void propagateActivity(bool wasActive, bool isActive);

private:
    friend class Scene;
    friend class Component;
    /// A hook named through T is the base's own when its pointer type is the base's.
    template <class T, class Hook, class BaseHook>
    static constexpr bool overrides(Hook, BaseHook) {
        return !std::is_same_v<Hook, BaseHook>;
    }
    void attachComponent(std::unique_ptr<Component> component);
    // One variable per type: its address names the type in a remembered lookup. Not const, so
    // that no linker folds two of them into one.
    template <class T>
    static inline char lookupKey = 0;
    struct ComponentLookup {
        const void* type = nullptr;
        const void* found = nullptr;  // a T*, or nullptr when the object has no T
    };
    void rememberLookup(const void* type, const void* found) const {
        lookups_[nextLookup_] = {type, found};
        nextLookup_ = (nextLookup_ + 1) % kRememberedLookups;
    }
    /// Called whenever the answer of a lookup may change: a component attached or destroyed.
    void forgetLookups() { lookups_ = {}; }
    /// Forgets the cached activity of this object and its descendants.
    void invalidateActivity();
    void destroyNow();
    void detachFromParent();

    static inline uint64_t parentChanges_ = 0;  // main thread only, like the objects

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    mutable signed char activeInHierarchyCache_ = -1;  // -1: not known; known implies the parent's is
    int unstarted_ = 0;        // components attached and not yet started
    uint64_t sceneOrder_ = 0;  // its place in its scene's creation order
    uint32_t nextAttachOrder_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Signal childrenChanged_;
    std::vector<std::unique_ptr<Component>> components_;
    // The UI asks each object for a handful of types every frame (its rect, mask, group, canvas).
    static constexpr int kRememberedLookups = 8;
    mutable std::array<ComponentLookup, kRememberedLookups> lookups_{};
    mutable unsigned char nextLookup_ = 0;
    Transform transform_;
};

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

}  // namespace engine
