#pragma once
// The persistent front-end object: the coin counter, the reward overlays, the scene loader, the
// back key with the quit popup, and the first-run agreement with its region check.
#include <memory>
#include <string>

#include "foundation/game_object_template.h"
#include "services/coin_reward_presenter.h"
#include "platform/net/http_get.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "frontend/agreement.h"
#include "frontend/quit_popup.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class SkeletonGraphic;
class Text;
class Toggle;
class Transform;
struct AsyncSceneLoad;
}  // namespace engine

/// One scene object, kept alive across scene loads; a second one destroys itself at once.
class GeneralFunction : public engine::Component, public CoinRewardPresenter {
public:
    static engine::Ref<GeneralFunction> instance;

    /// The region answer counts as Korea only for a JSON object whose "countryCode" is the
    /// string "KR"; anything else (not JSON, another type, no member) is another country.
    static bool IsKoreanRegionAnswer(const std::string& body);
    /// Seconds the region request may take before it counts as failed.
    static constexpr double kRegionTimeoutSeconds = 5.0;
    /// Largest region answer read; a longer one counts as failed.
    static constexpr size_t kRegionMaxBytes = 4096;
    /// Environment variable that overrides the region endpoint of GameConfig (tests, tools);
    /// set but empty, no request is sent and the check fails at once.
    static constexpr const char* kRegionURLEnvironment = "RINGBLADE_REGION_URL";
    /// Shown once when the player's saved data was found damaged and set aside at start-up.
    static constexpr const char* kDataResetMessage = "Your saved data was damaged, so the game started fresh.";

    engine::Ref<engine::Text> appleLbl;
    engine::Ref<engine::GameObject> giftBlackScreen;
    engine::Ref<engine::Text> FreeGiftCoinCount;
    engine::Ref<engine::SkeletonGraphic> giftCoinAnimation;
    std::string giftCoinAniName;
    engine::Ref<Agreement> AgreementWindow;
    engine::Ref<engine::GameObject> InputBlock;
    engine::Ref<engine::Text> HitGetCoinText;
    engine::Ref<::QuitPopup> QuitGamePopup;
    GameObjectTemplate CoinAniInGamePrefab;
    GameObjectTemplate CoinAniInGameEndPrefab;
    engine::Ref<engine::GameObject> CoinOrginalTm;
    engine::Ref<engine::GameObject> TargetTm;
    /// Set by the builder when the player's file was found damaged: the toast is shown once a
    /// scene with a toast is up.
    bool ShowDataResetToast = false;

    /// Replaces the active scene with the named one at once.
    void LoadSceneByName(const std::string& sceneName);
    /// Loads the named scene in the background with the loading bar, then activates it.
    void LoadSceneByNameAsync(const std::string& sceneName);
    std::string LoadedSceneName() const;
    /// The full-screen reward overlay for coins already granted.
    void ShowCoinAni(int Coin) override;
    /// A coin flying from where it was picked up to the counter, with its "+v" label.
    void ShowGetCoinInGame(int Coin);
    /// Starts the region check unless the agreement was already given.
    void CheckAgreement();
    /// Toggles the quit popup.
    void QuitPopup();

    /// A region check is waiting for its answer.
    bool IsCheckingRegion() const { return regionCheck_ != 0; }
    /// The address the region check asks: the environment override, else GameConfig's.
    static std::string RegionQueryURL();

    void onCreated() override;
    void update() override;
    void onDestroyed() override;

private:
    engine::Sequence loadSequence(std::string sceneName);
    engine::Sequence regionCheckSequence();
    void endRegionCheck(bool showAgreement);

    bool isDuplicate_ = false;
    int loading_ = 0;
    int regionCheck_ = 0;
    std::unique_ptr<engine::HttpGetRequest> regionRequest_;
};
