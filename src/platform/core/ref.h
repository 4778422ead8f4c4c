#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

/// Shared by an object and every Ref to it; cleared when the object is destroyed, so that a
/// Ref reads empty instead of dangling.
struct LifeToken {
    void* object = nullptr;
};

/// Base of scene objects and components: a name and a life token.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->object = nullptr; }

    /// False from the moment the object is destroyed (immediately or at the end of the frame).
    bool isAlive() const { return life_->object != nullptr; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    void markDestroyed() { life_->object = nullptr; }

private:
    std::shared_ptr<LifeToken> life_;
};

/// A weak reference to a GameObject or Component. Reads as empty once the object is destroyed,
/// and also when it was never set.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            life_ = object->lifeToken();
            ptr_ = object;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Reads as a plain pointer (null once the object is gone), for callers that hold one for
    /// the length of a call: SoundManager* sounds = SoundManager::instance;
    operator T*() const { return get(); }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, const T*>>>
    bool operator==(U* other) const {
        return get() == other;
    }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<LifeToken> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
