#include "platform/core/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { destroyAll(); }

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    roots_.push_back(&object);
    if (parent) object.setParent(parent, false);
    return object;
}

void Scene::addRoot(GameObject* object) { roots_.push_back(object); }

void Scene::removeRoot(GameObject* object) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
}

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
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i)
        if (!objects_[i]->isDestroyed()) fn(*objects_[i]);
}

void Scene::runStarts() {
    // Whatever becomes live during the pass (behind it or ahead of it) marks the next pass.
    if (!startPending_) return;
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

void Scene::runUpdates() {
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject* o = objects_[i].get();
        if (o->updateHooks_ == 0 || o->isDestroyed() || !o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        for (size_t j = 0; j < comps.size(); ++j) {
            Component* c = comps[j].get();
            if (c->hasUpdate_ && c->live_ && c->started_ && !c->destroyed_) c->update();
            if (o->isDestroyed()) break;
        }
    }
}

void Scene::runLateUpdates() {
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject* o = objects_[i].get();
        if (o->lateUpdateHooks_ == 0 || o->isDestroyed() || !o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        for (size_t j = 0; j < comps.size(); ++j) {
            Component* c = comps[j].get();
            if (c->hasLateUpdate_ && c->live_ && c->started_ && !c->destroyed_) c->lateUpdate();
            if (o->isDestroyed()) break;
        }
    }
}

void Scene::queueDestroy(GameObject* object) {
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}
void Scene::queueDestroy(Component* component) { componentDestroyQueue_.emplace_back(component); }

void Scene::flushQueued() {
    // Destroy hooks may queue more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) o->destroyNow();
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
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
    for (auto& o : objects_) {
        if (o->isDestroyed()) continue;
        if (std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; }) > 0) o->forgetLookups();
    }
    std::erase_if(objects_, [](const auto& o) { return o->isDestroyed(); });
}

void Scene::destroyAll() {
    while (!roots_.empty()) roots_.back()->destroyNow();
    flushQueued();
    dirty_ = true;
    flushDestroyed();
}

void Scene::moveRootTo(GameObject& root, Scene& other) {
    if (&other == this || root.parent()) return;
    removeRoot(&root);
    other.roots_.push_back(&root);
    std::vector<GameObject*> subtree{&root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* c : subtree[i]->children()) subtree.push_back(c);
    for (GameObject* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        o->scene_ = &other;
        if (o->unstarted_ > 0) other.noteStartPending();
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
}

}  // namespace engine
