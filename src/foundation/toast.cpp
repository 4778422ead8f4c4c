/*
 * Works through a message queue as a chain of timed calls: showOldest puts one message up, hide
 * lowers the flag when its time is over, and after the fade the children are hidden and showOldest
 * runs again. isShowing_ stays set through the fade, so a message requested meanwhile waits in the
 * queue.
 */
#include "foundation/toast.h"

#include "foundation/helper.h"
#include "foundation/timer.h"

void Toast::onCreated() {
    instance = this;
    showChildren(false);
}

void Toast::ShowMessage(const std::string& msg, double seconds) {
    queue_.push_back({msg, seconds});
    if (!isShowing_) showOldest();
}

void Toast::showOldest() {
    if (queue_.empty()) return;
    const Message message = queue_.front();
    queue_.pop_front();
    isShowing_ = true;
    if (messageText) messageText->text = message.text;
    // The label has to take its new text before its preferred size means anything.
    Timer::Schedule(*this, kFitDelaySeconds, [this] { fitBackground(); });
    showChildren(true);
    setShowFlag(true);
    Timer::Schedule(*this, message.seconds, [this] { hide(); });
}

void Toast::hide() {
    setShowFlag(false);
    Timer::Schedule(*this, kHideSeconds, [this] {
        showChildren(false);
        // Cleared before showOldest, which sets it again if a message waits; with an empty queue
        // it stays false, so the next ShowMessage restarts the chain.
        isShowing_ = false;
        showOldest();
    });
}

void Toast::fitBackground() {
    if (!background || !messageText) return;
    background->setSize({messageText->preferredWidth() + kBackgroundPadding,
                         messageText->preferredHeight() + kBackgroundPadding});
}

void Toast::showChildren(bool shown) {
    // Copied: showing or hiding a child may run hooks that touch the hierarchy.
    const std::vector<engine::GameObject*> children = gameObject().children();
    for (engine::GameObject* child : children) Helper::ActiveGameObject(child, shown);
}

void Toast::setShowFlag(bool shown) {
    engine::AnimatorFlags* flags = animator ? animator.get() : getComponent<engine::AnimatorFlags>();
    if (flags) flags->setBool("show", shown);
}
