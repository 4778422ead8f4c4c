#pragma once
#include <cstdint>
#include <vector>

#include "foundation/selection.h"
#include "platform/object.h"
#include "targets/target_make_setting.h"

class Target;

/// Assembles each stage's target from the templates and tables, drawing from shuffle bags.
class TargetMaker : public engine::Component {
public:
    static engine::Ref<TargetMaker> instance;

    TargetMakeSetting MakeSetting;
    std::vector<uint8_t> ShuffleProtectorPatternIndex;
    std::vector<uint8_t> ShuffleRotationPatternIndex;
    std::vector<uint8_t> ShuffleBossProtectorPatternIndex;
    std::vector<uint8_t> ShuffleBossRotationPatternIndex;
    std::vector<uint8_t> ShuffleSecondTargetExternalWallTimePatternIndex;

    void onCreated() override;
    void onStarted() override;

    /// The target of a normal stage, created at trans's position as its child.
    Target* CreateNormalTarget(engine::GameObject& trans);
    /// The target of a boss stage.
    Target* CreateBossTarget(engine::GameObject& trans);
    /// The timing pattern of this boss stage's second battle (the table's own array).
    const std::vector<float>& GetSecondTargetExternalWallTimePattern();

    template <class T>
    T GetSelectedIndex(const std::vector<T>* Indices, const std::vector<int>* Rates) {
        return ::GetSelectedIndex(Indices, Rates);
    }

private:
    Target* CreateFirstStageNormalTarget(engine::GameObject& trans);
    Target* CreateFirstBossTarget(engine::GameObject& trans);
    engine::GameObject* CreateNormalMask(engine::GameObject& trans, engine::GameObject& root);
    engine::GameObject* CreateBossMask(engine::GameObject& trans, engine::GameObject& root);
    engine::GameObject* CreateNormalRandomRotation(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);
    engine::GameObject* CreateNormalProtector(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);
    engine::GameObject* CreateBossRandomRotation(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);
    engine::GameObject* CreateBossProtector(int GroupSelectIndex, engine::GameObject& targetTm, engine::GameObject& parentTm);
};
