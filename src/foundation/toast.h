#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

/// Short messages shown one at a time, in the order they were asked for. The toast object's
/// children (background and text) are shown only while a message is up; its AnimatorFlags flag
/// "show" drives the pop-in and fade-out.
class Toast : public engine::Component {
public:
    /// The toast object, registered when it is created; reads empty once it is destroyed.
    static inline engine::Ref<Toast> instance;

    /// Label of the message; its preferred size sizes the background.
    engine::Ref<engine::Text> messageText;
    /// Background panel, resized around the text.
    engine::Ref<engine::RectTransform> background;
    /// The "show" flag's owner; the AnimatorFlags on the toast object when unset.
    engine::Ref<engine::AnimatorFlags> animator;

    /// Seconds after a message goes up before the background is fitted to its text.
    static constexpr double kFitDelaySeconds = 0.1;
    /// Seconds between the flag going down and the next message going up.
    static constexpr double kHideSeconds = 1.0;
    /// Canvas units added to the text's preferred width and height for the background.
    static constexpr float kBackgroundPadding = 30.0f;

    /// Queues msg to be shown for seconds; shows it at once when no message is up.
    void ShowMessage(const std::string& msg, double seconds);

    /// A message is up (or its hide is running).
    bool isShowing() const { return isShowing_; }
    /// Messages waiting behind the one that is up.
    size_t queuedCount() const { return queue_.size(); }

    /// Registers Toast::instance and hides every child.
    void onCreated() override;

private:
    struct Message {
        std::string text;
        double seconds = 0;
    };
    void showOldest();
    void hide();
    void fitBackground();
    void showChildren(bool shown);
    void setShowFlag(bool shown);

    std::deque<Message> queue_;
    bool isShowing_ = false;
};
