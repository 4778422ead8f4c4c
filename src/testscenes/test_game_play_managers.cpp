/*
 * Runs a self-contained play loop for the normal and boss test scenes, picking target parts at
 * random from template lists. SetupGame starts a cycle: it spawns a target, starts the coroutines
 * for the next knife and the background, and slides the target into place. A tap in update goes
 * first to TakeTap, which the boss manager uses for longsword swings, and otherwise throws the
 * waiting knife. The boss manager adds a timed second battle, where blows arrive as events of the
 * sword's animation and wear down the hit points of the face in CurrentMask. Nearly every step
 * depends on CurrentMask: while it is empty no knife can be thrown and no second battle can start.
 */
#include "testscenes/test_game_play_managers.h"

#include <algorithm>
#include <cmath>

#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/spine_animation_extension.h"
#include "foundation/toast.h"
#include "frontend/knife_shop.h"
#include "frontend/setting_ui.h"
#include "gameplay/background_test.h"
#include "gameplay/knife.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "targets/marble.h"
#include "targets/protector.h"
#include "targets/random_protect_rotation.h"
#include "targets/second_target.h"
#include "targets/target.h"
#include "targets/target_maker.h"
#include "targets/target_mask.h"

engine::Ref<NormalGamePlayManager> NormalGamePlayManager::instance;
engine::Ref<BossGamePlayManager> BossGamePlayManager::instance;

namespace {

double now() { return engine::Engine::current().time(); }

// Gives nullptr for a missing skeleton, so callers test one pointer before playing an animation.
engine::AnimationState* stateOf(const engine::Ref<engine::SkeletonAnimation>& skeleton) {
    return skeleton ? skeleton->state() : nullptr;
}

/// A uniformly random entry of all but the last (a list of one gives its only entry).
const GameObjectTemplate* draw(const std::vector<GameObjectTemplate>& templates) {
    if (templates.empty()) return nullptr;
    const int last = int(templates.size()) - 1;
    // The upper bound is exclusive: four templates draw from 0 to 2. With one template last is 0,
    // and max raises the bound to 1 so that the range still holds index 0.
    return &templates[size_t(engine::Random::shared().range(0, std::max(1, last)))];
}

engine::GameObject* spawnPart(const std::vector<GameObjectTemplate>& templates, engine::GameObject& parent,
                              engine::Vec3 at, const char* what) {
    const GameObjectTemplate* chosen = draw(templates);
    if (!chosen) {
        engine::DebugLog::error(std::string("The test scene has no ") + what + " templates");
        return nullptr;
    }
    return cloneTemplate(*chosen, &parent, at, 0);
}

}  // namespace

// ---- start-up ----

void TestGamePlayManager::onCreated() {
    engine::AppServices::setTargetFrameRate(60);  // the hosts draw without vertical sync
}

void NormalGamePlayManager::onCreated() {
    TestGamePlayManager::onCreated();
    // The first manager created keeps the role. A second one still sets the frame rate but returns
    // before it can take over the stage and knife events.
    if (!instance) instance = this;
    if (instance.get() != this) return;
    engine::takeRole<StageController>(*this);
    engine::takeRole<KnifeEvents>(*this);
}

void BossGamePlayManager::onCreated() {
    TestGamePlayManager::onCreated();
    if (!instance) instance = this;
    if (instance.get() == this) engine::takeRole<KnifeEvents>(*this);
}

void TestGamePlayManager::onStarted() {
    if (isDebug) GameManager::SetStage(cLevel);
    GameManager::isGameOver = false;  // a reload after a failed throw starts clean
    // Without a hand the scene stays idle: started_ remains false, so update ignores taps, and no
    // target is spawned.
    if (!HandSkeletonAnimation) {
        engine::DebugLog::error("HandSkeletonAnimation does not exist!");
        return;
    }
    SpineAnimationExtension::SETSKIN(HandSkeletonAnimation, kHandSkin);
    StartLongSword();
    started_ = true;
    SetupGame();
}

// ---- one target cycle ----

void TestGamePlayManager::SetupGame() {
    // Comes first because the arrival move below finds the new target through CurrentMask.
    SpawnTarget();
    totalSpawnKnife = 0;
    Helper::ActiveGameObject(HandSkeletonAnimation, true);
    if (engine::AnimationState* hand = stateOf(HandSkeletonAnimation))
        hand->setAnimation(0, GamePlayManager::kHandIdleAniName, true);
    StartKnifeGeneration();
    StartBackground();

    Target* target = CurrentMask ? CurrentMask->Owner.get() : nullptr;
    if (!target || !circleReachPoint) return;
    // Set before the move begins, so that KnifeThrowable refuses throws until the target has
    // arrived. The callback holds a Ref because the manager may be gone by the time the move
    // completes.
    TargetMoving = true;
    engine::tween::move(target->gameObject(), circleReachPoint->transform().position(), kTargetArriveSeconds)
        .onComplete([self = engine::Ref<TestGamePlayManager>(this)] {
            if (self) self->TargetMoving = false;
        });
}

void TestGamePlayManager::SpawnTarget() {
    // Emptied before anything can fail, so that an early return leaves no link to the previous
    // target's face.
    CurrentMask.reset();
    if (!circleSpawnPoint || !TargetBaseObj) {
        engine::DebugLog::error("The test scene has no spawn point or target template");
        return;
    }
    engine::GameObject& spawn = *circleSpawnPoint;
    const engine::Vec3 at = spawn.transform().position();
    engine::GameObject* root = cloneTemplate(TargetBaseObj, &spawn, at, 0);
    Target* target = root ? root->getComponent<Target>() : nullptr;
    if (!target) return;
    engine::GameObject* face = spawnPart(FaceTemplates(), *root, at, "face");
    engine::GameObject* rotation = spawnPart(RandomRotations, *root, at, "rotation");
    // The protector is a child of the rotation and turns with it, so without a rotation none is
    // made.
    engine::GameObject* protector = rotation ? spawnPart(Protectors, *rotation, at, "protector") : nullptr;
    target->mask = face ? face->getComponent<TargetMask>() : nullptr;
    target->protectRotation = rotation ? rotation->getComponent<RandomProtectRotation>() : nullptr;
    target->protector = protector ? protector->getComponent<Protector>() : nullptr;
    // The link back from face to target is needed by SetupGame and the second battle, which start
    // from CurrentMask and reach the target through Owner.
    if (target->mask) target->mask->Owner = target;
    CurrentMask = target->mask;
}

void TestGamePlayManager::StartKnifeGeneration() { startSequence(GenerateKnifeSequence()); }

engine::Sequence TestGamePlayManager::GenerateKnifeSequence() {
    // A local copy of the reference lives in the coroutine and is tested again after the wait.
    const engine::Ref<engine::GameObject> spawnPoint = KnifeSpawnPoint;
    if (!spawnPoint) co_return;
    // Waits for the spawn point to have no children, which keeps knives from piling up there. A
    // spawn point that has disappeared also ends the wait, and the check after it then ends the
    // sequence.
    auto spawnPointEmpty = engine::until(spawnPoint->childrenChanged(),
                                         [spawnPoint] { return !spawnPoint || spawnPoint->children().empty(); });
    co_await spawnPointEmpty;
    // The game may have ended while the sequence was waiting; no further knife is made then.
    if (!spawnPoint || GameManager::isGameOver) co_return;

    ++totalSpawnKnife;
    const GameObjectTemplate& source = GameManager::selectedKnifePrefab ? GameManager::selectedKnifePrefab : knifePrefab;
    // The knife starts kKnifeRiseDistance below the spawn point. As its child it rises to local
    // height 0, which is the spawn point's own height.
    const engine::Vec3 below = spawnPoint->transform().position() - engine::Vec3{0, kKnifeRiseDistance, 0};
    engine::GameObject* knife = cloneTemplate(source, spawnPoint.get(), below, 0);
    if (!knife) co_return;
    // Must be measured before the scale is set. With a screen height of 10, a share of 0.2 and a
    // look 4 high, the scale is 10 * 0.2 / 4 = 0.5. A look without height keeps the previous
    // knifeScale.
    if (const float lookHeight = GamePlayManager::WorldHeightOfLook(*knife); lookHeight > 0)
        knifeScale = GameManager::ScreenHeight() * knifeHeightByScreen / lookHeight;
    knife->transform().setLocalScale({knifeScale, knifeScale, knifeScale});
    engine::tween::moveLocalY(*knife, 0, kKnifeRiseSeconds);
    knife->setName("Knife" + std::to_string(totalSpawnKnife));
    currentKnife = knife->getComponentInChildren<Knife>();
    // In the normal scene the hand shows the knife until the throw; the boss scene shows both,
    // except while the longsword is out.
    if (HideReadiedKnife()) knife->setActive(false);
}

void TestGamePlayManager::StartBackground() { startSequence(BackgroundSequence()); }

engine::Sequence TestGamePlayManager::BackgroundSequence() {
    if (BackgroundWeatherInfos.empty()) co_return;
    // Clamps the index to the list: 7 with four entries becomes 3. The empty check above is what
    // keeps size() - 1 from wrapping around.
    SeasonThemaIndex = uint8_t(std::min<size_t>(SeasonThemaIndex, BackgroundWeatherInfos.size() - 1));
    const GamePlayManager::BackgroundWeatherInfo& entry = BackgroundWeatherInfos[SeasonThemaIndex];
    if (IsBossManager() && BackGround) BackGround->SetMaterial(entry.BGMaterial);
    SpineAnimationExtension::SETSKIN(SeasonAnimation, entry.SkinName);
    SpineAnimationExtension::RESETANIMATION(SeasonAnimation);
    // The season skeleton gets its new skin first, then stays hidden for one second before it
    // appears with its looping animation.
    Helper::ActiveGameObject(SeasonAnimation, false);
    co_await engine::seconds(1.0);
    Helper::ActiveGameObject(SeasonAnimation, true);
    if (engine::AnimationState* season = stateOf(SeasonAnimation)) season->setAnimation(0, SeasonAnimationName, true);
}

// ---- taps ----

void TestGamePlayManager::update() {
    if (!started_ || !currentKnife) return;
    const engine::Input& input = engine::Engine::current().input();
    if (input.pressedThisFrame() && engine::insideLetterboxView(input.pointerPosition(), input.screenSize())) {
        // TakeTap is asked first, so during the second battle a tap swings the sword and never
        // throws a knife.
        if (!TakeTap() && KnifeThrowable()) {
            if (engine::AnimationState* hand = stateOf(HandSkeletonAnimation)) {
                hand->setAnimation(0, GamePlayManager::kHandThrowAniName, false);
                // Queued behind the throw on the same track, so the hand returns to its idle loop
                // when the throw animation ends.
                hand->addAnimation(0, GamePlayManager::kHandIdleAniName, true, 0);
            }
            currentKnife->ThrowKnife();
            // Can be requested right away, because the sequence itself waits until the spawn point
            // is empty.
            StartKnifeGeneration();
        }
    }
    AfterTap();
}

// Refuses a throw after game over, while the target is still arriving, when the current knife has
// already been fired, and when the face is absent or already broken.
bool TestGamePlayManager::KnifeThrowable() const {
    if (GameManager::isGameOver || TargetMoving) return false;
    const Knife* knife = currentKnife.get();
    if (!knife || knife->isFire) return false;
    const TargetMask* mask = CurrentMask.get();
    return mask && !mask->KnifeHit;
}

// ---- the loop's ends ----

void TestGamePlayManager::RestartGame() { engine::Engine::current().loadScene(SceneName()); }

void TestGamePlayManager::NextLevel() {
    engine::DebugLog::log("Next Level");
    // Leaves time before the next target appears. The stage number is not changed here.
    invoke("SetupGame", kNextTargetDelaySeconds, [this] { SetupGame(); });
}

void TestGamePlayManager::GameOver() {
    GameManager::isGameOver = true;
    ShowGameOverPopup();
}

void TestGamePlayManager::ShowGameOverPopup() {
    Helper::ActiveGameObject(gameOverView, true);
    const int score = GameManager::score();
    if (gameOverSocreLbl) gameOverSocreLbl->text = std::to_string(score);
    if (gameOverStageLbl) gameOverStageLbl->text = "Stage " + std::to_string(GameManager::Stage());
    // Equalling the high score also counts as a new best. The comparison must come before
    // SetHighScore, which would otherwise make it true every time.
    const bool best = score >= GameManager::HighScore();
    if (best) GameManager::SetHighScore(score);
    Helper::ActiveGameObject(newBestScore, best);
}

// ---- the controls ----

void TestGamePlayManager::OpenShop() {
    if (KnifeShop* shop = KnifeShop::instance.get()) shop->ShowShop();
}

void TestGamePlayManager::SettingClick() {
    if (SettingUI* settings = SettingUI::instance.get()) settings->ShowUI();
}

void TestGamePlayManager::BackToHome() { engine::Engine::current().loadScene("HomeScene"); }

void TestGamePlayManager::ShareClick() {
    if (Toast* toast = Toast::instance.get())
        toast->ShowMessage("Sharing needs the share plug-in. See the console for details.", kShareToastSeconds);
    engine::DebugLog::error(
        "Sharing is not available: the share plug-in is not installed. To install it: 1) add the share "
        "plug-in to the project, 2) register the game's share identifier in its settings, 3) rebuild the game.");
}

void TestGamePlayManager::FBClick() { ShareClick(); }

// ---- the boss manager's second fight ----

void BossGamePlayManager::StartLongSword() {
    // Rebuilt in step with LongSwordHitEventInfos, one entry for each info. An event that the
    // skeleton lacks, or a missing skeleton, leaves a nullptr in its place.
    SwordSpineEvents.clear();
    engine::Skeleton* skeleton = LongSwordSkeletonAnimation ? LongSwordSkeletonAnimation->skeleton() : nullptr;
    for (const LongSwordHitEventInfo& info : LongSwordHitEventInfos)
        SwordSpineEvents.push_back(skeleton ? skeleton->data().findEvent(info.EventName) : nullptr);
    if (engine::AnimationState* sword = stateOf(LongSwordSkeletonAnimation))
        sword->onEvent = [self = engine::Ref<BossGamePlayManager>(this)](engine::TrackEntry& entry, const engine::Event& e) {
            if (self) self->OnLongSwordEvent(entry, e);
        };
}

// Shared by the start of a cycle, the timeout and the killing blow, so it must also work when no
// second battle is running.
void BossGamePlayManager::EndSecondFightState() {
    SecondBattle = false;
    // A swing still waiting for its blow when the fight ends would never get it (the longsword
    // is hidden): release it, or every later swing in the scene would be refused.
    SwordHitting = false;
    if (SecondTarget) SecondTarget->Stop();
    Helper::ActiveGameObject(LongSwordSkeletonAnimation, false);
    Helper::ActiveGameObject(LongSwordHitEffectAnimation, false);
}

void BossGamePlayManager::SetupGame() {
    EndSecondFightState();
    Helper::ActiveGameObject(ComboText, false);
    Helper::ActiveGameObject(BossHPBar, false);
    // Back to 0 for the new target, so that its first second battle loads a fresh timing pattern.
    SecondBossFightCount = 0;
    TestGamePlayManager::SetupGame();
    if (BossHP) BossHP->fillAmount = 1;
}

// Starts a second battle once all marbles are off the protector. If the face, its owner or the
// protector is missing, nothing changes.
void BossGamePlayManager::CheckSecondFight() {
    TargetMask* mask = CurrentMask.get();
    Target* target = mask ? mask->Owner.get() : nullptr;
    Protector* protector = target ? target->protector.get() : nullptr;
    if (!protector || !protector->AllMarbleOff()) return;
    target->UncoverProtector();
    engine::DebugLog::log("Second fight " + std::to_string(SecondBossFightCount + 1) + " starts");

    // From here on TakeTap claims taps for the sword, and AfterTap measures the time limit from
    // SecondBattleStartTime.
    SecondBattle = true;
    SecondBattleStartTime = now();
    Helper::ActiveGameObject(ComboText, true);
    Helper::ActiveGameObject(BossHPBar, true);
    Helper::ActiveGameObject(HandSkeletonAnimation, false);
    Helper::ActiveGameObject(currentKnife, false);

    Helper::ActiveGameObject(LongSwordSkeletonAnimation, true);
    const int index = GameManager::SelectedMeleeWeaponIndex();
    // An index outside the list falls back to the first skin: 5 with three skins uses entry 0. An
    // empty list uses the default skin.
    const std::string skin = LongSwordSkinNames.empty() ? kDefaultLongSwordSkin
                             : index >= 0 && index < int(LongSwordSkinNames.size()) ? LongSwordSkinNames[size_t(index)]
                                                                                    : LongSwordSkinNames.front();
    SpineAnimationExtension::SETSKIN(LongSwordSkeletonAnimation, skin);
    if (engine::AnimationState* sword = stateOf(LongSwordSkeletonAnimation)) sword->setAnimation(0, "Idle", true);

    // The member named SecondTarget hides the class of the same name, hence the leading colons.
    if (::SecondTarget* timing = SecondTarget.get()) {
        timing->gameObject().setActive(true);
        // The pattern is fetched once per target. Later second battles against the same target
        // restart the timing object instead of asking the maker for another pattern.
        if (SecondBossFightCount == 0) {
            const TargetMaker* maker = TargetMaker::instance.get();
            // Static, so that the address handed to Init2 stays valid after this call returns.
            static const std::vector<float> kNoPattern;
            timing->Init2(maker ? &TargetMaker::instance->GetSecondTargetExternalWallTimePattern() : &kNoPattern);
        } else {
            timing->Restart();
        }
    }
    ++SecondBossFightCount;
}

// Returns true when the tap is used up. That includes taps made during a swing, which are
// swallowed so that they neither restart the swing nor throw a knife.
bool BossGamePlayManager::TakeTap() {
    if (!SecondBattle) return false;
    if (SwordHitting || AniNames.empty()) return true;
    SwordHitting = true;
    // Swings go through AniNames in turn: with three names, a SwordHit of 3 plays entry 0 again.
    if (engine::AnimationState* sword = stateOf(LongSwordSkeletonAnimation))
        sword->setAnimation(0, AniNames[size_t(SwordHit) % AniNames.size()], false);
    ++SwordHit;
    return true;
}

void BossGamePlayManager::AfterTap() { CheckSecondFightTime(); }

void BossGamePlayManager::CheckSecondFightTime() {
    // The battle ends only once the limit is exceeded: with a limit of 5 and a start at 10, it
    // still runs at exactly 15.
    if (!SecondBattle || now() - SecondBattleStartTime <= double(MaxSecondBattleTime)) return;
    EndSecondFightState();
    Helper::ActiveGameObject(BossHP, false);
    Helper::ActiveGameObject(HandSkeletonAnimation, true);
    if (engine::AnimationState* hand = stateOf(HandSkeletonAnimation))
        hand->setAnimation(0, GamePlayManager::kHandIdleAniName, true);
    // The waiting knife stays hidden until it is thrown, as the normal manager's knives are.
    if (TargetMask* mask = CurrentMask.get())
        if (Target* target = mask->Owner.get()) target->Restore();
}

// Lands the blow of a swing when the sword's animation reaches one of the configured events. Other
// events are ignored, and so is an event without data, which could otherwise match a nullptr entry
// in SwordSpineEvents.
void BossGamePlayManager::OnLongSwordEvent(engine::TrackEntry&, const engine::Event& e) {
    const auto known = std::find(SwordSpineEvents.begin(), SwordSpineEvents.end(), e.data);
    if (!e.data || known == SwordSpineEvents.end()) return;
    const LongSwordHitEventInfo* info = nullptr;
    for (const LongSwordHitEventInfo& entry : LongSwordHitEventInfos)
        if (entry.EventName == e.data->name) {
            info = &entry;
            break;
        }
    if (!info) return;

    // Released at the blow rather than at the end of the animation, so a quick tap can start the
    // next swing early.
    SwordHitting = false;
    if (engine::SkeletonAnimation* effect = LongSwordHitEffectAnimation.get()) {
        effect->transform().setLocalRotation(info->Deg);
        GamePlayManager::PlayEffectOnce(effect, "Hit");
    }
    const bool inner = SecondTarget && SecondTarget->IsInnerCircleTime();
    // Consecutive blows inside the inner circle time build the combo; one outside it resets the
    // count to 0.
    ComboCount = inner ? ComboCount + 1 : 0;
    if (ComboText) ComboText->text = "ComboCount=" + std::to_string(ComboCount - 1);

    const GameConfig* config = GameConfig::instance.get();
    const GameConstant constants = config ? config->Constants : GameConstant{};
    const int level = GameManager::SelectedMeleeWeaponLevel();
    // The first blow of a combo adds nothing and each further one adds 1 more: with a core power
    // of 10, the third in a row deals 10 + 2 = 12.
    const int damage = inner ? constants.GetSwordCorePower(level) + std::max(0, ComboCount - 1)
                             : constants.GetSwordBasicPower(level);
    TargetMask* mask = CurrentMask.get();
    if (!mask) return;
    // Stops at 0, so 5 points less 8 damage gives 0 and the test for exactly 0 below still
    // recognises the kill.
    mask->curHp = std::max(mask->curHp - damage, 0);
    // A face with 30 of 120 points fills a quarter of the bar. The test on MaxHp avoids dividing
    // by zero.
    if (BossHP) BossHP->fillAmount = mask->MaxHp > 0 ? float(mask->curHp) / float(mask->MaxHp) : 0.0f;
    // TakeTap has already counted this swing, so one started at SwordHit 0 arrives here as 1 and
    // passes false, a blow from the right. Sides then alternate.
    mask->PlayHit(SwordHit % 2 == 0);
    // EndSecondFightState clears SecondBattle, so a later event cannot clear the same target
    // twice. Owner is read before CurrentMask is emptied, and the empty mask then blocks throws
    // until the next target is spawned.
    if (mask->curHp == 0 && SecondBattle) {
        EndSecondFightState();
        if (Target* target = mask->Owner.get()) target->DestroyMe2();
        CurrentMask.reset();
        NextLevel();
    }
}
