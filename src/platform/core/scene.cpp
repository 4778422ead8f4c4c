/*
 * Owns a scene's objects through objects_, while roots_ and the frame lists only point at them.
 * Starts, updates and late updates go through objects in the order they joined the scene.
 * Destruction takes two steps: flushQueued runs the hooks and marks what died, then flushDestroyed
 * clears it from the frame lists and frees it. While a frame list is walked, joiners wait in
 * joining and leavers become null, until mergeJoining tidies up.
 */
#include "platform/core/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { destroyAll(); }

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    object.sceneOrder_ = nextObjectOrder_++;
    roots_.push_back(&object);
    if (parent) object.setParent(parent, false);
    return object;
}

void Scene::addRoot(GameObject* object) { roots_.push_back(object); }

void Scene::removeRoot(GameObject* object) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
}

// Roots may share a name: when the rest of the path is not found below one match, the next is
// tried. For "Panel/Button", rootName is "Panel" and findPath gets "Button".
GameObject* Scene::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (GameObject* found = root->findPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->isDestroyed() && o->tag() == tag) return o.get();
    return nullptr;
}

size_t Scene::componentCount() const {
    size_t count = 0;
    for (const auto& o : objects_) count += o->components().size();
    return count;
}

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
    // Fixed before the loop, so objects that fn creates are not visited; indexed because creating
    // one may reallocate objects_.
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i)
        if (!objects_[i]->isDestroyed()) fn(*objects_[i]);
}

void Scene::runStarts() {
    // Whatever becomes live during the pass (behind it or ahead of it) marks the next pass.
    if (!startPending_) return;
    // Cleared before the pass, because clearing it afterwards would wipe out a mark made by an
    // onStarted hook.
    startPending_ = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->unstarted_ == 0 || o->isDestroyed() || !o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        for (size_t j = 0; j < comps.size(); ++j) {
            Component* c = comps[j].get();
            if (c->started_ || !c->live_ || c->destroyed_) continue;
            c->started_ = true;
            --o->unstarted_;
            c->onStarted();
        }
    }
}

// Sorts by object first, then by attach order: a key of {5, 1} lands after {5, 0} and before {6,
// 0}. The comparison dereferences listed entries, so the list must hold no null holes.
void Scene::insertInOrder(std::vector<Component*>& list, Component* component) {
    using Key = std::pair<uint64_t, uint32_t>;
    const Key key{component->gameObject_->sceneOrder_, component->attachOrder_};
    auto before = [](const Component* listed, const Key& k) {
        return Key{listed->gameObject_->sceneOrder_, listed->attachOrder_} < k;
    };
    // Nearly always the newest object's: it goes last.
    if (list.empty() || before(list.back(), key)) {
        list.push_back(component);
        return;
    }
    list.insert(std::lower_bound(list.begin(), list.end(), key, before), component);
}

void Scene::join(FrameList& list, Component* component) {
    // Inserting mid-walk could shift entries under the walk's index, so that one is visited twice.
    if (list.walking)
        list.joining.push_back(component);
    else
        insertInOrder(list.members, component);
}

void Scene::mergeJoining(FrameList& list) {
    // Holes go first, because insertInOrder would dereference them.
    if (list.hasHoles) {
        std::erase(list.members, nullptr);
        list.hasHoles = false;
    }
    for (Component* c : list.joining) insertInOrder(list.members, c);
    list.joining.clear();
}

void Scene::listForFrame(Component& component) {
    if (component.hasUpdate_) join(updates_, &component);
    if (component.hasLateUpdate_) join(lateUpdates_, &component);
}

void Scene::dropFromFrameLists(const std::function<bool(const Component*)>& leaves) {
    for (FrameList* list : {&updates_, &lateUpdates_}) {
        std::erase_if(list->joining, leaves);
        if (!list->walking) {
            std::erase_if(list->members, [&](const Component* c) { return c && leaves(c); });
            continue;
        }
        // Nulling in place instead of erasing keeps the indices of the running walk valid.
        for (Component*& c : list->members)
            if (c && leaves(c)) {
                c = nullptr;
                list->hasHoles = true;
            }
    }
}

template <class Hook>
void Scene::walk(FrameList& list, Hook hook) {
    // Components that join during the walk wait for its end; those that leave leave a hole.
    list.walking = true;
    const size_t count = list.members.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.members[i];
        // Tested at visit time, so a component that an earlier hook in this walk destroyed or made
        // not live is skipped.
        if (!c || !c->live_ || !c->started_ || c->destroyed_) continue;
        const GameObject* o = c->gameObject_;
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        hook(*c);
    }
    list.walking = false;
    mergeJoining(list);
}

void Scene::runUpdates() {
    walk(updates_, [](Component& c) { c.update(); });
}

void Scene::runLateUpdates() {
    walk(lateUpdates_, [](Component& c) { c.lateUpdate(); });
}

void Scene::queueDestroy(GameObject* object) {
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}
void Scene::queueDestroy(Component* component) { componentDestroyQueue_.emplace_back(component); }

void Scene::flushQueued() {
    // Destroy hooks may queue more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Taken into a local, so hooks that queue more append to the member and not to the vector
        // being iterated; the outer loop then picks those up.
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) o->destroyNow();
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            // The hooks run while Refs to the component still read it. Lookups are forgotten only
            // once destroyed_ is set, so that a new search passes it over.
            c->setLive(false);
            if (c->created_) c->onDestroyed();
            c->destroyed_ = true;
            c->gameObject_->forgetLookups();
            c->markDestroyed();
            dirty_ = true;
        }
    }
}

void Scene::flushDestroyed() {
    flushQueued();
    if (!dirty_) return;
    dirty_ = false;
    // The frame lists hold raw pointers, so they let go before the erases below free the
    // components.
    dropFromFrameLists([](const Component* c) { return c->destroyed_; });
    for (auto& o : objects_) {
        if (o->isDestroyed()) continue;
        if (std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; }) > 0) o->forgetLookups();
    }
    std::erase_if(objects_, [](const auto& o) { return o->isDestroyed(); });
}

void Scene::destroyAll() {
    while (!roots_.empty()) roots_.back()->destroyNow();
    flushQueued();
    // Forces the sweep even when nothing above set the flag.
    dirty_ = true;
    flushDestroyed();
}

void Scene::moveRootTo(GameObject& root, Scene& other) {
    if (&other == this || root.parent()) return;
    removeRoot(&root);
    other.roots_.push_back(&root);
    std::vector<GameObject*> subtree{&root};
    // The vector grows while it is read by index, which gathers parents ahead of their children.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* c : subtree[i]->children()) subtree.push_back(c);
    for (GameObject* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        // The drop from this scene's frame lists below tests scene_, so it must change first.
        // Fresh order numbers place the subtree after everything the other scene already has.
        o->scene_ = &other;
        o->sceneOrder_ = other.nextObjectOrder_++;
        if (o->unstarted_ > 0) other.noteStartPending();
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
    dropFromFrameLists([this](const Component* c) { return c->gameObject_->scene_ != this; });
    for (GameObject* o : subtree)
        if (o->scene_ == &other)
            for (const auto& c : o->components_)
                if (!c->destroyed_) other.listForFrame(*c);
}

}  // namespace engine
