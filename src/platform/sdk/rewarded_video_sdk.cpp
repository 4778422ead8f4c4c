/*
 * Simulates rewarded video adverts on game time. RewardedVideoSdk::tick moves a video from Loading
 * to Loaded and, once shown, from Showing to EndCard and Closed, with the behaviour setting
 * deciding where it fails, expires or closes by itself. State changes do not call the game
 * directly: they post to the video's own queue, which RewardedVideoHandler::update empties. The
 * SDK owns a video from loadAd until it fails, closes or is disposed, while the handler holds it
 * weakly, so the requester must keep it until the last callback has run.
 */
#include "platform/sdk/rewarded_video_sdk.h"

#include <algorithm>
#include <cmath>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace engine {
namespace {

// Game time is summed frame by frame; a length of whole seconds is reached within this.
constexpr double kTimeSlack = 1e-6;
// The Watch and TornDown viewers act this long after the end card shows.
constexpr double kViewerReactionSeconds = 1.0;

struct BehaviourName {
    HouseVideoBehaviour behaviour;
    const char* name;
};
// Read in both directions, by houseVideoBehaviourName and parseHouseVideoBehaviour, so one entry
// here keeps the two in step.
constexpr BehaviourName kBehaviourNames[] = {
    {HouseVideoBehaviour::Play, "play"},         {HouseVideoBehaviour::Watch, "watch"},
    {HouseVideoBehaviour::CloseEarly, "close-early"}, {HouseVideoBehaviour::NoFill, "no-fill"},
    {HouseVideoBehaviour::Expire, "expire"},     {HouseVideoBehaviour::TornDown, "torn-down"},
};

struct RewardedVideoDefaults {
    RewardedVideoSdk::Settings settings;
    RewardedVideoSdk::OverlayDecorator decorator;
};
RewardedVideoSdk::Settings& processDefaults() { return context().get<RewardedVideoDefaults>().settings; }
RewardedVideoSdk::OverlayDecorator& processDecorator() { return context().get<RewardedVideoDefaults>().decorator; }

void log(const std::string& text) { DebugLog::log("[ads sdk] " + text); }

GameObject& uiChild(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& object = createObject(name, &parent);
    auto& rect = object.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

GameObject& uiFill(const std::string& name, GameObject& parent) {
    GameObject& object = createObject(name, &parent);
    object.addComponent<RectTransform>().stretchToParent();
    return object;
}

// The outline grows with the text: a font size of 80 gets an outline of 4.8.
Text& label(GameObject& object, const std::string& text, float fontSize) {
    auto& t = object.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = true;
    t.color = {1, 1, 1, 1};
    t.outlineColor = {0, 0, 0, 1};
    t.outlineWidth = fontSize * 0.06f;
    return t;
}

// Returns the button's object so that the caller can hide it until closing is allowed. The X is a
// child stretched over the button.
GameObject& closeButton(GameObject& parent, Vec2 anchor, Vec2 position, std::function<void()> onClick) {
    GameObject& object = uiChild("CloseButton", parent, anchor, position, {150, 150});
    auto& image = object.addComponent<Image>();
    image.color = {0, 0, 0, 0.6f};
    auto& button = object.addComponent<Button>();
    button.pressScale = 0.92f;
    button.onClick.addListener(std::move(onClick));
    label(uiFill("Label", object), "X", 80);
    return object;
}

}  // namespace

// A value without a table entry reads as "play".
const char* houseVideoBehaviourName(HouseVideoBehaviour behaviour) {
    for (const BehaviourName& entry : kBehaviourNames)
        if (entry.behaviour == behaviour) return entry.name;
    return "play";
}

// The match is exact and case-sensitive: "close-early" parses, "Close-Early" gives nullopt, and
// the caller decides what to fall back on.
std::optional<HouseVideoBehaviour> parseHouseVideoBehaviour(std::string_view name) {
    for (const BehaviourName& entry : kBehaviourNames)
        if (name == entry.name) return entry.behaviour;
    return std::nullopt;
}

// ---- the video ----

RewardedVideoAd::RewardedVideoAd(std::string placementId, uint64_t serial)
    : placementId_(std::move(placementId)), serial_(serial) {}

// Makes the handler object deliver this video's callbacks, adding the pump component on first use.
// The pump gets a weak pointer, so registration alone does not keep the video alive. The video
// must already be owned by a shared_ptr, or weak_from_this() yields an empty pointer.
void RewardedVideoAd::registerWithHandler(GameObject& handler) {
    handler_ = &handler;
    RewardedVideoHandler* pump = handler.getComponent<RewardedVideoHandler>();
    if (!pump) pump = &handler.addComponent<RewardedVideoHandler>();
    pump->videos.push_back(weak_from_this());
}

// Works once per video: after a failure or a close the state is no longer Created, so another
// attempt needs a new video.
void RewardedVideoAd::loadAd() {
    if (state_ != State::Created) return;
    state_ = State::Loading;
    RewardedVideoSdk::get().startLoad(shared_from_this());
}

// Expiry is a flag beside the state: an expired video stays Loaded but can no longer be shown.
bool RewardedVideoAd::isValid() const { return state_ == State::Loaded && !expired_; }

// A refusal is told by the return value alone; no callback is queued for it.
bool RewardedVideoAd::show() {
    if (!isValid()) {
        log("show refused: the video of " + placementId_ + " is not valid");
        return false;
    }
    RewardedVideoSdk::get().startShow(shared_from_this());
    return true;
}

// Ends the video silently: queued callbacks are dropped and post() refuses new ones. Calling it
// again does nothing, and the SDK and the handler drop the video on their next pass.
void RewardedVideoAd::dispose() {
    if (state_ == State::Disposed) return;
    if (overlay_) destroy(overlay_.get());
    overlay_.reset();
    pending_.clear();
    state_ = State::Disposed;
}

void RewardedVideoAd::post(std::function<void()> callback) {
    if (state_ == State::Disposed || !callback) return;
    pending_.push_back(std::move(callback));
}

void RewardedVideoAd::deliverPending() {
    // A callback may dispose this video or request another: take the queue out first.
    std::vector<std::function<void()>> ready;
    // Callbacks posted while these run go into the emptied queue and wait for the next delivery.
    ready.swap(pending_);
    // A callback may release the game's last reference to the video; this one keeps it alive until
    // the loop ends.
    const std::shared_ptr<RewardedVideoAd> keepAlive = shared_from_this();
    for (auto& callback : ready) {
        // A callback that disposes the video also cancels the ones after it in this batch.
        if (state_ == State::Disposed) break;
        callback();
    }
}

// Serves both close buttons and the simulated viewer. The state check makes a second press, or one
// after a teardown, do nothing, so onClosed is queued at most once.
void RewardedVideoAd::pressClose() {
    if (state_ != State::Showing && state_ != State::EndCard) return;
    log(state_ == State::EndCard ? "closed after the end" : "closed early, at " + std::to_string(int(playedSeconds_)) + " s");
    closeOverlay();
    state_ = State::Closed;
    // Capturing a bare this is enough: the queue belongs to the video, and deliverPending holds a
    // reference while it runs. A shared_ptr here would make the video own itself until delivery.
    post([this] {
        if (onClosed) onClosed();
    });
}

void RewardedVideoAd::closeOverlay() {
    if (overlay_) destroy(overlay_.get());
    overlay_.reset();
}

// Ends the showing as pressClose does but queues onActivityDestroyed in place of onClosed, so the
// game has to handle both endings.
void RewardedVideoAd::tearDown() {
    log("the video screen of " + placementId_ + " went away without a close");
    closeOverlay();
    state_ = State::Closed;
    post([this] {
        if (onActivityDestroyed) onActivityDestroyed();
    });
}

void RewardedVideoAd::updateCountdown() {
    if (!countdown_) return;
    // Rounds up, so 0.8 s left reads 1 and 0 appears only at the end. The slack stops a sum just
    // short of 5 s in a 15 s video from showing 11 instead of 10.
    const int left = std::max(0, int(std::ceil(lengthSeconds_ - playedSeconds_ - kTimeSlack)));
    countdown_->text = "REWARD IN " + std::to_string(left);
}

void RewardedVideoAd::showEndCard() {
    if (closeButton_) closeButton_->setActive(false);
    if (countdown_) countdown_->gameObject().setActive(false);
    if (endCard_) endCard_->setActive(true);
}

// Makes at most one step along the load path per call; time left over from a long frame is not
// carried into the next state.
void RewardedVideoAd::tick(RewardedVideoSdk& sdk, double deltaSeconds) {
    const RewardedVideoSdk::Settings& s = sdk.settings();
    switch (state_) {
        case State::Loading:
            sinceLoadStart_ += deltaSeconds;
            // Frame times rarely add up exactly: sixty steps of 1/60 s may end a hair below 1, and
            // the slack still counts that as one second.
            if (sinceLoadStart_ + kTimeSlack < s.loadDelaySeconds) return;
            if (s.behaviour == HouseVideoBehaviour::NoFill) {
                state_ = State::Failed;
                log("no video for " + placementId_ + ": " + s.errorText);
                post([this, error = s.errorText] {
                    if (onFailedToLoad) onFailedToLoad(error);
                });
                return;
            }
            state_ = State::Loaded;
            // The length is fixed at load time, so it is known before the overlay opens.
            lengthSeconds_ = sdk.drawLength();
            log("loaded a " + std::to_string(int(lengthSeconds_)) + " s video for " + placementId_);
            post([this] {
                if (onLoaded) onLoaded();
            });
            return;
        case State::Loaded:
            sinceLoaded_ += deltaSeconds;
            // Only time spent in Loaded counts, so a video already showing cannot expire.
            if (s.behaviour == HouseVideoBehaviour::Expire && !expired_ && sinceLoaded_ + kTimeSlack >= s.expireSeconds) {
                expired_ = true;
                log("the video of " + placementId_ + " expired before it was shown");
            }
            return;
        case State::Showing:
            playedSeconds_ += deltaSeconds;
            updateCountdown();
            // The activeSelf test lets this block run once per showing, which is also the moment
            // the CloseEarly viewer acts.
            if (playedSeconds_ + kTimeSlack >= s.closeButtonSeconds && closeButton_ && !closeButton_->activeSelf()) {
                closeButton_->setActive(true);
                if (s.behaviour == HouseVideoBehaviour::CloseEarly) {
                    pressClose();
                    // Without this return, a long frame that also passes the video's end would
                    // turn the closed video back into an end card and report it as completed.
                    return;
                }
            }
            if (playedSeconds_ + kTimeSlack >= lengthSeconds_) {
                state_ = State::EndCard;
                log("watched to the end");
                showEndCard();
                // Queued at the end of the video, before any close, so onCompleted reaches the
                // game ahead of onClosed.
                post([this] {
                    if (onCompleted) onCompleted();
                });
            }
            return;
        case State::EndCard:
            sinceEndCard_ += deltaSeconds;
            if (sinceEndCard_ + kTimeSlack < kViewerReactionSeconds) return;
            // The two tests exclude each other. With other behaviours the end card stays until its
            // close button is pressed or its scene unloads.
            if (s.behaviour == HouseVideoBehaviour::Watch) pressClose();
            if (s.behaviour == HouseVideoBehaviour::TornDown) tearDown();
            return;
        default:
            return;
    }
}

void RewardedVideoAd::openOverlay(RewardedVideoSdk& sdk) {
    GameObject& root = createObject(RewardedVideoSdk::kOverlayName);
    root.addComponent<Canvas>().sortingOrder = RewardedVideoSdk::kOverlaySortingOrder;
    GameObject& backdrop = uiFill("Backdrop", root);
    backdrop.addComponent<Image>().color = {0.02f, 0.02f, 0.05f, 1};  // takes every press below the buttons

    GameObject& creative = uiFill("Creative", root);
    // The button listeners hold the video weakly, so the overlay does not keep it alive; a press
    // locks it for as long as the listener runs.
    const std::weak_ptr<RewardedVideoAd> self = weak_from_this();
    auto& promo = creative.addComponent<Button>();  // a press on the promotion is the advert's click
    promo.onClick.addListener([self] {
        if (auto video = self.lock(); video && video->state_ == State::Showing) {
            log("clicked");
            video->post([v = video.get()] {
                if (v->onClicked) v->onClicked();
            });
        }
    });
    creative.addComponent<Image>().color = {0, 0, 0, 0};

    GameObject& countdown = uiChild("Countdown", root, {0.5f, 1}, {0, -90}, {700, 90});
    countdown_ = &label(countdown, "", 56);
    auto press = [self] {
        if (auto video = self.lock()) video->pressClose();
    };
    GameObject& close = closeButton(root, {1, 1}, {-100, -100}, press);
    close.setActive(false);

    // Created last, so in hierarchy order it draws over the countdown and the first close button.
    // It has its own close button because showEndCard hides the other one.
    GameObject& endCard = uiFill("EndCard", root);
    endCard.addComponent<Image>().color = {0.02f, 0.02f, 0.05f, 0.82f};
    GameObject& thanks = uiChild("Message", endCard, {0.5f, 0.5f}, {0, 0}, {900, 300});
    label(thanks, "REWARD EARNED!\nThanks for watching", 70).wrap = true;
    GameObject& endClose = closeButton(endCard, {1, 1}, {-100, -100}, press);
    endCard.setActive(false);

    overlay_ = &root;
    closeButton_ = &close;
    endCard_ = &endCard;
    // Fills in the starting number now; otherwise the label would stay empty until the first tick.
    updateCountdown();

    RewardedVideoOverlayParts parts{&root, &creative, &close, &endCard, &endClose, countdown_.get(), lengthSeconds_};
    // The decorator runs last, when the parts are built, hidden where needed and stored in the
    // video.
    if (sdk.decorator_) sdk.decorator_(parts);
}

// ---- the handler ----

void RewardedVideoHandler::update() {
    // Callbacks may register further videos and so grow the list; the copy keeps this loop valid,
    // and newcomers get their first delivery on the next update.
    const auto snapshot = videos;
    for (const std::weak_ptr<RewardedVideoAd>& weak : snapshot)
        if (std::shared_ptr<RewardedVideoAd> video = weak.lock()) video->deliverPending();
    std::erase_if(videos, [](const std::weak_ptr<RewardedVideoAd>& weak) {
        const auto video = weak.lock();
        return !video || video->state() == RewardedVideoAd::State::Disposed;
    });
}

// ---- the SDK ----

RewardedVideoSdk& RewardedVideoSdk::get() { return Engine::current().system<RewardedVideoSdk>(); }

RewardedVideoSdk::RewardedVideoSdk() : settings_(processDefaults()), decorator_(processDecorator()) {}

void RewardedVideoSdk::setDefaultSettings(const Settings& settings) { processDefaults() = settings; }
RewardedVideoSdk::Settings RewardedVideoSdk::defaultSettings() { return processDefaults(); }
void RewardedVideoSdk::setDefaultOverlayDecorator(OverlayDecorator decorator) {
    processDecorator() = std::move(decorator);
}

// Repeated calls are counted, but only the first one logs.
void RewardedVideoSdk::initialize() {
    ++initializeCalls_;
    if (!initialized_) log(std::string("initialised, house videos (") + houseVideoBehaviourName(settings_.behaviour) + ")");
    initialized_ = true;
}

std::shared_ptr<RewardedVideoAd> RewardedVideoSdk::createRewardedVideo(const std::string& placementId) {
    ++serial_;
    log("new rewarded video for placement " + placementId);
    return std::make_shared<RewardedVideoAd>(placementId, serial_);
}

void RewardedVideoSdk::startLoad(const std::shared_ptr<RewardedVideoAd>& video) {
    ++loads_;
    log("loading " + video->placementId());
    // From here the SDK shares ownership and ticks the video.
    active_.push_back(video);
}

void RewardedVideoSdk::startShow(const std::shared_ptr<RewardedVideoAd>& video) {
    log("showing " + video->placementId());
    // Does not check the state itself: show() has already made sure that the video is loaded and
    // not expired.
    video->state_ = RewardedVideoAd::State::Showing;
    video->openOverlay(*this);
    video->post([v = video.get()] {
        if (v->onImpressionLogged) v->onImpressionLogged();
    });
}

double RewardedVideoSdk::drawLength() {
    // Whole seconds, so that the end falls exactly on a frame at a 1/60 s step.
    const int lo = int(std::ceil(settings_.minLengthSeconds));
    // Limits of 14.5 and 30.9 give whole lengths from 15 to 30. If no whole second fits, as with
    // 15.2 and 15.8, hi is raised to lo and the result is 16, since the distribution needs lo <=
    // hi.
    const int hi = std::max(lo, int(std::floor(settings_.maxLengthSeconds)));
    return double(std::uniform_int_distribution<int>(lo, hi)(lengths_));
}

// The end card counts as showing, because the overlay still covers the game.
RewardedVideoAd* RewardedVideoSdk::showing() const {
    for (const auto& video : active_)
        if (video->state() == RewardedVideoAd::State::Showing || video->state() == RewardedVideoAd::State::EndCard)
            return video.get();
    return nullptr;
}

void RewardedVideoSdk::tick(double deltaSeconds) {
    const auto snapshot = active_;
    for (const auto& video : snapshot) video->tick(*this, deltaSeconds);
    // Loaded videos stay listed, expired ones too, until they are shown or disposed. Dropping a
    // closed video ends the SDK's ownership even if its last callback is still queued.
    std::erase_if(active_, [](const std::shared_ptr<RewardedVideoAd>& video) {
        const auto state = video->state();
        return state == RewardedVideoAd::State::Failed || state == RewardedVideoAd::State::Closed ||
               state == RewardedVideoAd::State::Disposed;
    });
}

void RewardedVideoSdk::sceneUnloading(Scene& scene) {
    // Looping over the list itself works because tearDown only posts its callback and leaves
    // active_ alone; the next tick removes the closed videos.
    for (const auto& video : active_) {
        GameObject* overlay = video->overlay();
        if (overlay && &overlay->scene() == &scene) video->tearDown();
    }
}

}  // namespace engine
