#pragma once
// The rewarded-video SDK stand-in: the house-video provider. No advert network can be reached, so
// a "video" is a full-screen overlay the engine draws, played for its length in game time:
//
//   loadAd()        → after loadDelaySeconds: loaded (or failed to load, "No fill")
//   show()          → the overlay "RewardedVideoOverlay" opens; impression logged; a countdown
//                     runs; "RewardedVideoOverlay/CloseButton" appears after closeButtonSeconds
//                     (a press closes early: no completion)
//   at its length   → completed; the end card "RewardedVideoOverlay/EndCard" with its own
//                     "CloseButton" stays until that is pressed → closed
//   overlay gone without a close (its scene unloaded, or the TornDown behaviour) → activity destroyed
//
// Callbacks are never called from inside the SDK: they are queued on the video and delivered
// on the main thread by the per-frame tick of the handler object the video was registered with
// (RewardedVideoHandler). A video whose handler object is gone delivers nothing.
// Each step writes a debug line starting "[ads sdk]".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine {

class Text;
class Button;

/// What the house provider does with the next videos (headless runs pick it by flag).
enum class HouseVideoBehaviour {
    Play,        // loads and plays; the viewer presses the close buttons (a person, or a script)
    Watch,       // as Play, and the viewer closes the end card a second after it shows
    CloseEarly,  // as Play, and the viewer presses close the moment it appears (no reward)
    NoFill,      // every load fails with errorText
    Expire,      // loads valid, then turns invalid expireSeconds later, before it can be shown
    TornDown,    // as Watch, but the overlay is torn down a second after the end instead of closed
};
/// "play", "watch", "close-early", "no-fill", "expire", "torn-down".
const char* houseVideoBehaviourName(HouseVideoBehaviour behaviour);
std::optional<HouseVideoBehaviour> parseHouseVideoBehaviour(std::string_view name);

class RewardedVideoSdk;

/// One rewarded video of a placement. Created by RewardedVideoSdk::createRewardedVideo; shared
/// between the SDK (while it loads or plays) and whoever requested it.
class RewardedVideoAd : public std::enable_shared_from_this<RewardedVideoAd> {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, EndCard, Closed, Disposed };

    explicit RewardedVideoAd(std::string placementId, uint64_t serial);

    const std::string& placementId() const { return placementId_; }
    State state() const { return state_; }
    /// Length of the video in game seconds (decided when it loads).
    double lengthSeconds() const { return lengthSeconds_; }
    /// Game seconds the video has played.
    double playedSeconds() const { return playedSeconds_; }

    // ---- the seven callbacks (main thread, from the handler's tick) ----
    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void()> onImpressionLogged;
    std::function<void()> onClicked;
    std::function<void()> onClosed;
    std::function<void()> onCompleted;
    std::function<void()> onActivityDestroyed;

    /// The handler object that pumps this video's callbacks (a RewardedVideoHandler is added
    /// to it when missing).
    void registerWithHandler(GameObject& handler);
    /// Starts loading (once).
    void loadAd();
    /// Loaded, not expired, not yet shown, not disposed.
    bool isValid() const;
    /// Opens the overlay when valid; false (and a debug line) otherwise.
    bool show();
    /// Forgets every callback still queued, closes an open overlay without callbacks.
    void dispose();

    /// Delivers the queued callbacks (the handler's tick calls it).
    void deliverPending();
    /// Presses the open overlay's close button (the viewer's close): the same as a click on it.
    void pressClose();
    /// The overlay's root while it is open.
    GameObject* overlay() const { return overlay_.get(); }

private:
    friend class RewardedVideoSdk;
    void post(std::function<void()> callback);
    void tick(RewardedVideoSdk& sdk, double deltaSeconds);
    void openOverlay(RewardedVideoSdk& sdk);
    void showEndCard();
    void closeOverlay();
    void tearDown();
    void updateCountdown();

    std::string placementId_;
    uint64_t serial_;
    State state_ = State::Created;
    double sinceLoadStart_ = 0;
    double sinceLoaded_ = 0;
    double lengthSeconds_ = 0;
    double playedSeconds_ = 0;
    double sinceEndCard_ = 0;
    bool expired_ = false;
    std::vector<std::function<void()>> pending_;
    Ref<GameObject> handler_;
    Ref<GameObject> overlay_;
    Ref<GameObject> closeButton_;
    Ref<GameObject> endCard_;
    Ref<Text> countdown_;
};

/// The component on a handler object: every frame it delivers the callbacks of the videos
/// registered with its object.
class RewardedVideoHandler : public Component {
public:
    void update() override;
    std::vector<std::weak_ptr<RewardedVideoAd>> videos;
};

/// The parts of an opened overlay, for the look that decorates it (see setOverlayDecorator).
struct RewardedVideoOverlayParts {
    GameObject* root = nullptr;
    GameObject* creative = nullptr;      // full-screen area the promotion is drawn in
    GameObject* closeButton = nullptr;   // hidden until closeButtonSeconds
    GameObject* endCard = nullptr;       // hidden until the end; holds its own "CloseButton"
    GameObject* endCardClose = nullptr;
    Text* countdown = nullptr;
    double lengthSeconds = 0;
};

/// One per engine (RewardedVideoSdk::get()). Ticks the loading and playing videos.
class RewardedVideoSdk : public FrameSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Tweens;
    /// Draws over every canvas of the game.
    static constexpr int kOverlaySortingOrder = 10000;
    static constexpr const char* kOverlayName = "RewardedVideoOverlay";

    struct Settings {
        HouseVideoBehaviour behaviour = HouseVideoBehaviour::Play;
        double loadDelaySeconds = 1.0;
        /// A video's length is drawn from [minLengthSeconds, maxLengthSeconds].
        double minLengthSeconds = 15.0;
        double maxLengthSeconds = 30.0;
        double closeButtonSeconds = 5.0;
        /// Expire: how long a loaded video stays valid.
        double expireSeconds = 2.0;
        std::string errorText = "No fill";
    };

    static RewardedVideoSdk& get();

    void configure(const Settings& settings) { settings_ = settings; }
    const Settings& settings() const { return settings_; }
    /// The process-wide default that every new engine's SDK starts with (the host's flag).
    static void setDefaultSettings(const Settings& settings);
    static Settings defaultSettings();

    RewardedVideoSdk();
    void initialize();
    bool isInitialized() const { return initialized_; }
    int initializeCount() const { return initializeCalls_; }

    std::shared_ptr<RewardedVideoAd> createRewardedVideo(const std::string& placementId);

    /// Called for every overlay that opens, to draw the promotion and style the buttons.
    using OverlayDecorator = std::function<void(RewardedVideoOverlayParts&)>;
    void setOverlayDecorator(OverlayDecorator decorator) { decorator_ = std::move(decorator); }
    /// Process-wide decorator for engines created later (set once by the game's content).
    static void setDefaultOverlayDecorator(OverlayDecorator decorator);

    /// The video whose overlay is open, or null.
    RewardedVideoAd* showing() const;
    int createdCount() const { return int(serial_); }
    int loadCount() const { return loads_; }

    void tick(double deltaSeconds) override;
    void sceneUnloading(Scene& scene) override;

private:
    friend class RewardedVideoAd;
    void startLoad(const std::shared_ptr<RewardedVideoAd>& video);
    void startShow(const std::shared_ptr<RewardedVideoAd>& video);
    double drawLength();

    Settings settings_;
    OverlayDecorator decorator_;
    bool initialized_ = false;
    int initializeCalls_ = 0;
    uint64_t serial_ = 0;
    int loads_ = 0;
    std::mt19937 lengths_{20260101u};  // its own source: videos never shift the game's draws
    std::vector<std::shared_ptr<RewardedVideoAd>> active_;
};

}  // namespace engine
