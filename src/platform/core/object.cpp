/*
 * Drives the lifecycle of scene objects and their components: attaching, enabling, activating,
 * reparenting and destroying all end in setLive, which pairs onEnabled with onDisabled. An
 * object's activity is worked out from its ancestors and cached, so a changed flag or parent first
 * clears the cache and then, if the result differs, walks the subtree with propagateActivity.
 * onCreated runs before a component first goes live, and onDestroyed only if onCreated ran. Hooks
 * may change flags or the tree midway, so the walks read the state again after them.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"

namespace engine {

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

// While the object is inactive only the flag changes; onCreated and onEnabled then wait until
// propagateActivity reaches the component.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !created_) runCreated();
    setLive(enabled);
}

void Component::runCreated() {
    created_ = true;
    onCreated();
}

// live_ changes before the hooks run, so a nested call with the same value returns at once. Going
// down stops the component's sequences before onDisabled but leaves its invokes alone; destroyNow
// cancels those.
void Component::setLive(bool live) {
    if (live_ == live) return;
    live_ = live;
    if (live) {
        if (!started_) gameObject().scene().noteStartPending();
        onEnabled();
    } else {
        if (Engine::exists()) Engine::current().scheduler().stopOwnedBy(*this);
        onDisabled();
    }
}

// Returns 0, with nothing started, when the component is not active and enabled or no engine
// exists.
int Component::startSequence(Sequence seq) {
    if (!isActiveAndEnabled() || !Engine::exists()) return 0;
    return Engine::current().scheduler().start(*this, std::move(seq));
}
void Component::stopSequence(int id) {
    if (Engine::exists()) Engine::current().scheduler().stop(id);
}
void Component::stopAllSequences() {
    if (Engine::exists()) Engine::current().scheduler().stopOwnedBy(*this);
}
int Component::invoke(std::string name, double delaySeconds, std::function<void()> fn) {
    // The period of 0 makes this a single call; invokeRepeating asks for a positive one.
    return Engine::current().scheduler().invoke(*this, std::move(name), delaySeconds, 0, std::move(fn));
}
int Component::invokeRepeating(std::string name, double delaySeconds, double periodSeconds, std::function<void()> fn) {
    assert(periodSeconds > 0 && "a repeating call needs a positive period");
    return Engine::current().scheduler().invoke(*this, std::move(name), delaySeconds, periodSeconds, std::move(fn));
}
void Component::cancelInvoke(int id) { Engine::current().scheduler().cancelInvoke(id); }
void Component::cancelInvoke(const std::string& name) { Engine::current().scheduler().cancelInvoke(*this, name); }
bool Component::isInvoking(const std::string& name) const {
    return Engine::current().scheduler().isInvoking(*this, name);
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// The cache holds -1 for unknown, else 0 or 1. An object switched off itself caches 0 without
// asking its parent, which stays right whatever changes above it until its own flag changes.
bool GameObject::activeInHierarchy() const {
    if (activeInHierarchyCache_ < 0)
        activeInHierarchyCache_ = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy());
    return activeInHierarchyCache_ != 0;
}

void GameObject::invalidateActivity() {
    // An object whose activity is not known has no known descendant, so the walk stops there.
    if (activeInHierarchyCache_ < 0) return;
    activeInHierarchyCache_ = -1;
    for (GameObject* child : children_) child->invalidateActivity();
}

// Looks up the whole chain because destroying an ancestor takes this object with it.
bool GameObject::isDestroyQueued() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->destroyQueued_ || o->destroyed_) return true;
    return false;
}

void GameObject::attachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->attach(this);
    c->attachOrder_ = nextAttachOrder_++;
    ++unstarted_;
    components_.push_back(std::move(component));
    scene_->listForFrame(*c);
    forgetLookups();
    if (destroyed_ || !activeInHierarchy()) return;
    c->runCreated();
    // Checked again because onCreated may have disabled or destroyed the component.
    if (c->enabled_ && !c->destroyed_) c->setLive(true);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    // Besides giving the old value, this read fills the cache; with an unknown one
    // invalidateActivity would stop here and not reach the children.
    const bool before = activeInHierarchy();
    activeSelf_ = active;
    invalidateActivity();
    const bool after = activeInHierarchy();
    if (before != after) propagateActivity(before, after);
}

void GameObject::propagateActivity(bool wasActive, bool isActive) {
    (void)wasActive;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (isActive) {
            if (!c->created_) c->runCreated();
            if (c->enabled_ && !c->destroyed_ && activeInHierarchy()) c->setLive(true);
        } else {
            c->setLive(false);
        }
        // The hook's own setActive or setParent has already walked the subtree with the newer
        // state, so carrying on would undo it.
        if (activeInHierarchy() != isActive) return;  // a hook flipped us back
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i];
        // A child switched off itself was inactive before and still is, so its subtree needs no
        // hooks.
        if (child->activeSelf_ && !child->destroyed_) child->propagateActivity(wasActive, isActive);
    }
}

// Each child takes itself out of children_ through detachFromParent, which is what ends the loop
// below. The components are marked destroyed but stay in components_.
void GameObject::destroyNow() {
    if (destroyed_) return;
    // Children first, so that a parent's onDestroyed still sees a consistent tree above it.
    while (!children_.empty()) children_.back()->destroyNow();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        c->setLive(false);
        if (c->created_) c->onDestroyed();
        c->destroyed_ = true;
        forgetLookups();
        // Cancelled after the hooks, so that calls scheduled from onDisabled or onDestroyed go
        // too.
        if (Engine::exists()) Engine::current().scheduler().cancelAllInvokes(*c);
        c->markDestroyed();
    }
    destroyed_ = true;
    invalidateActivity();
    markDestroyed();
    childrenChanged_.raise();
    detachFromParent();
    scene_->markDirty();
}

void GameObject::detachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // Listeners run while parent_ is still set but the list no longer holds this object, so
        // siblingIndex() reads -1 for them.
        parent_->childrenChanged_.raise();
        parent_ = nullptr;
        invalidateActivity();
    } else {
        scene_->removeRoot(this);
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || destroyed_) return;
    for (GameObject* p = parent; p; p = p->parent_) assert(p != this && "an object cannot be its own ancestor");
    assert((!parent || &parent->scene() == scene_) && "parent must be in the same scene");
    // The world values must be read before detaching, while the old parent still counts.
    const Vec3 worldPos = transform_.position();
    const float worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();
    const bool before = activeInHierarchy();
    detachFromParent();
    parent_ = parent;
    ++parentChanges_;
    scene_->noteHierarchyChange();
    // detachFromParent clears the cache only when leaving a parent; a former root depends on this
    // call.
    invalidateActivity();
    transform_.markChanged();
    if (parent) {
        parent->children_.push_back(this);
        parent->childrenChanged_.raise();
    } else {
        scene_->addRoot(this);
    }
    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        // Local scale is world scale divided by the new parent's: 3 under a parent of 2 becomes
        // 1.5. An axis on which the parent's scale is 0 gets 0 instead of a division by zero.
        const Vec3 ps = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
        transform_.setLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                  ps.z != 0 ? worldScale.z / ps.z : 0});
    }
    const bool after = activeInHierarchy();
    if (before != after) propagateActivity(before, after);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The index counts positions with this object already taken out: in A B C D, moving A to 2 gives B
// C A D, and 9 is clamped to 3, the end. Roots are left as they are.
void GameObject::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
    scene_->noteHierarchyChange();
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Takes one name per turn, relative to this object: "a/b" finds child a, then its child b. An
// empty path gives this object itself. The first child of a matching name is followed, without
// trying later ones of the same name.
GameObject* GameObject::findPath(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        const size_t slash = path.find('/');
        node = node->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(node);
}

// Starts with the root's own name, which findPath called on that root does not expect.
std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

}  // namespace engine
