#pragma once
#include <cstdint>
#include <vector>

#include "foundation/selection.h"
#include "platform/core/object.h"
#include "targets/target_make_setting.h"

class Target;

/// Assembles each stage's target from the templates and tables, drawing from shuffle bags.
///
/// Choices are weighted by stage tier (normal: Stage / 5; boss: Stage / 5 - 1; tiers past the
/// end of a select list use its last entry) and drawn from bags: a group's entries are handed out
/// in the table's order, then reshuffled, and after each reshuffle the entry put first is handed
/// out twice in a row. Stage 1 is a bare face; stage 5 is a fixed first boss. Bags and shuffled
/// orders last as long as the maker (the game scene). The shuffles draw their seed from the
/// game's shared random source, so that a seeded run repeats exactly.
class TargetMaker : public engine::Component {
public:
    static engine::Ref<TargetMaker> instance;

    /// Local height of a boss face under its target's root, world units.
    static constexpr float kBossFaceLocalY = -0.336f;

    TargetMakeSetting MakeSetting;
    std::vector<uint8_t> ShuffleProtectorPatternIndex;
    std::vector<uint8_t> ShuffleRotationPatternIndex;
    std::vector<uint8_t> ShuffleBossProtectorPatternIndex;
    std::vector<uint8_t> ShuffleBossRotationPatternIndex;
    std::vector<uint8_t> ShuffleSecondTargetExternalWallTimePatternIndex;

    /// Registers the maker (unless one of this scene already is).
    void onCreated() override;
    /// Allocates the five bag-position arrays, one position per group, all 0.
    void onStarted() override;

    /// The target of a normal stage, created at trans's position as its child. Logs
    /// "zAngle = <angle>" (except on stage 1, whose bare face has no ring). nullptr, with an error
    /// line, when the tables cannot make one.
    Target* CreateNormalTarget(engine::GameObject& trans);
    /// The target of a boss stage, created at trans's position as its child.
    Target* CreateBossTarget(engine::GameObject& trans);
    /// The timing pattern of this boss stage's second battle: the table's own array (valid while
    /// the maker lives; the receiver copies it). Empty, with an error line, without tables.
    const std::vector<float>& GetSecondTargetExternalWallTimePattern();

    template <class T>
    T GetSelectedIndex(const std::vector<T>* Indices, const std::vector<int>* Rates) {
        return ::GetSelectedIndex(Indices, Rates);
    }

private:
    using MaskMaker = engine::GameObject* (TargetMaker::*)(engine::GameObject& trans, engine::GameObject& root);
    using PartMaker = engine::GameObject* (TargetMaker::*)(int GroupSelectIndex, engine::GameObject& targetTm,
                                                           engine::GameObject& parentTm);
    /// What sets a boss target apart from a normal one: its tier, the tables its parts come
    /// from, where its face sits and whether the starting angle is logged.
    struct TargetKind {
        int tier = 0;
        MaskMaker createMask = nullptr;
        PartMaker createRotation = nullptr;
        PartMaker createProtector = nullptr;
        bool lowersFace = false;
        bool logsStartAngle = false;
    };
    /// Root, face, rotation at a drawn starting angle and the ring on it, in that order of draws.
    Target* CreateTarget(const TargetKind& kind, engine::GameObject& trans);
    Target* CreateFirstStageNormalTarget(engine::GameObject& trans);
    Target* CreateFirstBossTarget(engine::GameObject& trans);
    engine::GameObject* CreateNormalMask(engine::GameObject& trans, engine::GameObject& root);
    engine::GameObject* CreateBossMask(engine::GameObject& trans, engine::GameObject& root);
    engine::GameObject* CreateNormalRandomRotation(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);
    engine::GameObject* CreateNormalProtector(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);
    engine::GameObject* CreateBossRandomRotation(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);
    engine::GameObject* CreateBossProtector(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);

    /// Gives every bag-position array one position per group (new ones at 0), also when a draw
    /// comes before the first frame.
    void EnsureBagPositions();
    /// One starting angle: one of the first m - 1 values (the only one when m is 1).
    float DrawInitRotation();
    /// Clones the target root at trans's world position, unturned, under trans.
    engine::GameObject* CreateRoot(engine::GameObject& trans);
    /// Fills the root's mask, protector and protectRotation and the face's Owner; returns the
    /// root's Target.
    Target* Link(engine::GameObject* root, engine::GameObject* face, engine::GameObject* rotation,
                 engine::GameObject* protector);
};
