/*
 * Builds a target as a small tree of clones: a root under the given parent, a face and a rotation
 * object on the root, and the protector ring on the rotation object. Stage 1 gets a face alone and
 * the first boss a fixed rotation and ring; other stages draw both from shuffle bags, whose
 * positions persist between calls, as do the wall times of the second battle. A failed table
 * lookup logs an error and gives null, and the build goes on without that part unless it is the
 * root. Link comes last and connects the parts through the root's Target.
 */
#include "targets/target_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/game_manager.h"
#include "foundation/random_extensions.h"
#include "foundation/stage_block.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "targets/protector.h"
#include "targets/random_protect_rotation.h"
#include "targets/target.h"
#include "targets/target_mask.h"

// Set by the first maker created; onCreated leaves it alone while it still refers to one.
engine::Ref<TargetMaker> TargetMaker::instance;

namespace {
/// A bag position is one byte, so a group hands out at most this many entries.
constexpr size_t kMaxBagEntries = 255;

// Only logs; the caller decides what to return. An empty boss face list reads
// "TargetMaker.CreateBossMask: there are no boss faces".
void reportTableProblem(const char* operation, const std::string& problem) {
    engine::DebugLog::error(std::string("TargetMaker.") + operation + ": " + problem);
}

/// One draw from a shuffle bag: the tier's select list names the candidate groups and their
/// weights; the chosen group's array hands out its entries in order, and when every entry of
/// the current order is out it is reshuffled and the position restarts at 0, so the entry the
/// shuffle put first is handed out now and again at the next draw. Returns nullptr (with an
/// error line) when the tables cannot answer.
template <class Group, class Entry>
Entry* drawFromBag(const char* operation, int tier, const std::vector<PatternGroupSelect>& selectList,
                   std::vector<Group>& groups, std::vector<Entry> Group::*array, std::vector<uint8_t>& positions) {
    // Must come before the clamp below, whose upper bound would be -1 for an empty list.
    if (selectList.empty()) {
        reportTableProblem(operation, "the select list is empty");
        return nullptr;
    }
    // Tiers past the end of the list use its last row: with 4 rows, tier 6 reads row 3.
    const PatternGroupSelect& select = selectList[size_t(std::clamp(tier, 0, int(selectList.size()) - 1))];
    const int groupNo = GetSelectedIndex(&select.GroupNos, &select.Rates);
    // The position array is checked as well because the same number indexes it; EnsureBagPositions
    // has to run before the draw, or a valid group is refused here.
    if (groupNo < 0 || size_t(groupNo) >= groups.size() || size_t(groupNo) >= positions.size()) {
        reportTableProblem(operation, "group " + std::to_string(groupNo) + " does not exist (" +
                                          std::to_string(groups.size()) + " groups)");
        return nullptr;
    }
    // A reference, not a copy: the refill reorders the setting's own table, and that order must
    // last until the next refill for the stored position to mean anything.
    std::vector<Entry>& entries = groups[size_t(groupNo)].*array;
    if (entries.empty()) {
        reportTableProblem(operation, "group " + std::to_string(groupNo) + " is empty");
        return nullptr;
    }
    if (entries.size() > kMaxBagEntries) {
        // The byte position would wrap; hand out only what it can count.
        reportTableProblem(operation, "group " + std::to_string(groupNo) + " holds more than 255 entries");
        // The cut is permanent, so later draws from this group no longer report it. With 255
        // entries the stored position reaches 255 at most, which still fits the byte.
        entries.resize(kMaxBagEntries);
    }
    // Index of the next entry to hand out. With 3 entries it goes 0, 1, 2, 3; the draw that finds
    // 3 refills. The first pass follows the table's own order, as nothing is shuffled before the
    // first refill.
    uint8_t& stored = positions[size_t(groupNo)];
    size_t position = stored;
    // The subtraction cannot wrap, since an empty group has already returned.
    if (position > entries.size() - 1) {
        // A fresh source for each refill, seeded from the game's own, so seeded runs repeat.
        engine::Random refill(engine::Random::shared().nextU32());
        // However long the group is, a refill takes a single nextU32 call from the shared source.
        RandomExtensions::Shuffle2(refill, entries);
        stored = 0;
        position = 0;
    } else {
        stored = uint8_t(position + 1);
    }
    // Points into the setting's table, where a later refill may put another entry in the same
    // place; callers use it before drawing from that group again.
    return &entries[position];
}

/// The shortest text that reads back as the same float ("45", "22.5", "-30").
/// (Every libc++ the game is built with has the integer std::to_chars; not all have the float one.)
std::string formatAngle(float degrees) {
    char text[32];
    // Whole angles read as whole numbers ("120", never "1.2e+02").
    if (degrees == std::trunc(degrees) && std::fabs(degrees) < 1e7f) {
        // The limit of 1e7 keeps this to seven digits and a sign, well inside the buffer.
        std::snprintf(text, sizeof text, "%.0f", double(degrees));
        return text;
    }
    // Tries more digits until the text reads back equal: 22.5 fails with one and two digits and
    // stops at three. Nine significant digits are enough for any finite float, so the loop needs
    // no fallback.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, double(degrees));
        if (std::strtof(text, nullptr) == degrees) break;
    }
    return text;
}

engine::Vec3 worldPositionOf(engine::GameObject& object) { return object.transform().position(); }
}  // namespace

void TargetMaker::onCreated() {
    if (!instance) instance = this;
}

// The drawing methods repeat this call themselves, so a draw made before onStarted works too.
void TargetMaker::onStarted() { EnsureBagPositions(); }

// Gives each group of the five bag tables one position. Positions {2, 0, 1} become {2, 0, 1, 0}
// when a fourth group is added; when groups are removed, the positions past the new end are
// dropped.
void TargetMaker::EnsureBagPositions() {
    // Positions already handed out are kept: only missing ones are added, at 0.
    ShuffleProtectorPatternIndex.resize(MakeSetting.NormalProtectorPatternGroups.size(), 0);
    ShuffleRotationPatternIndex.resize(MakeSetting.NormalRandomRotationPatternGroups.size(), 0);
    ShuffleBossProtectorPatternIndex.resize(MakeSetting.BossProtectorPatternGroups.size(), 0);
    ShuffleBossRotationPatternIndex.resize(MakeSetting.BossRandomRotationPatternGroups.size(), 0);
    ShuffleSecondTargetExternalWallTimePatternIndex.resize(MakeSetting.SecondTargetExternalWallTimeGroups.size(), 0);
}

// ---- whole targets ---------------------------------------------------------------------------

Target* TargetMaker::CreateNormalTarget(engine::GameObject& trans) {
    // Handled apart because the first stage has no ring: no bag is drawn from and no starting
    // angle is chosen.
    if (GameManager::Stage() == 1) return CreateFirstStageNormalTarget(trans);
    const TargetKind normal{StageBlock::Tier(GameManager::Stage()), &TargetMaker::CreateNormalMask,
                            &TargetMaker::CreateNormalRandomRotation, &TargetMaker::CreateNormalProtector,
                            false, true};
    return CreateTarget(normal, trans);
}

Target* TargetMaker::CreateFirstStageNormalTarget(engine::GameObject& trans) {
    engine::GameObject* root = CreateRoot(trans);
    if (!root) return nullptr;
    // The two nulls leave protector and protectRotation empty on the Target, so code using them
    // must allow for that.
    return Link(root, CreateNormalMask(trans, *root), nullptr, nullptr);
}

Target* TargetMaker::CreateBossTarget(engine::GameObject& trans) {
    // The first boss bypasses the bags and gets the same table slots each time; only its face is
    // drawn.
    if (GameManager::Stage() == StageBlock::kFirstBossStage) return CreateFirstBossTarget(trans);
    const TargetKind boss{StageBlock::BossTier(GameManager::Stage()), &TargetMaker::CreateBossMask,
                          &TargetMaker::CreateBossRandomRotation, &TargetMaker::CreateBossProtector, true, false};
    return CreateTarget(boss, trans);
}

// Runs the steps shared by normal and boss targets, with the differences supplied by kind. The
// face index, bag refills and starting angle all use the shared random source, so reordering the
// steps changes what a seeded run produces.
Target* TargetMaker::CreateTarget(const TargetKind& kind, engine::GameObject& trans) {
    engine::GameObject* root = CreateRoot(trans);
    // Without a root nothing has a parent, so this is the one missing part that ends the build
    // here.
    if (!root) return nullptr;
    engine::GameObject* face = (this->*kind.createMask)(trans, *root);
    if (face && kind.lowersFace) face->transform().setLocalPosition({0, kBossFaceLocalY, 0});
    engine::GameObject* rotation = (this->*kind.createRotation)(kind.tier, trans, *root);
    // Drawn even when there is no rotation object, so that failure does not shift the random
    // numbers that follow.
    const float zAngle = DrawInitRotation();
    if (kind.logsStartAngle) engine::DebugLog::log("zAngle = " + formatAngle(zAngle));
    engine::GameObject* protector = nullptr;
    if (rotation) {
        // Has to precede the ring's creation, because the protector makers read this local
        // rotation and pass it to the clone.
        rotation->transform().setLocalRotation(zAngle);
        protector = (this->*kind.createProtector)(kind.tier, trans, *rotation);
    }
    return Link(root, face, rotation, protector);
}

Target* TargetMaker::CreateFirstBossTarget(engine::GameObject& trans) {
    engine::GameObject* root = CreateRoot(trans);
    if (!root) return nullptr;
    engine::GameObject* face = CreateBossMask(trans, *root);
    if (face) face->transform().setLocalPosition({0, kBossFaceLocalY, 0});

    engine::GameObject* rotation = nullptr;
    const auto& groups = MakeSetting.BossRandomRotationPatternGroups;
    // Reads the group directly, so no bag position moves. The clone keeps rotation 0, as no
    // starting angle is drawn for this boss.
    if (groups.empty() || groups[0].Rotations.empty())
        reportTableProblem("CreateFirstBossTarget", "boss rotation group 0 is empty");
    else
        rotation = cloneTemplate(groups[0].Rotations[0], root, worldPositionOf(trans), 0);

    // Stays null when there is no rotation object, since the ring would have nothing to hang from
    // and turn with.
    engine::GameObject* protector = nullptr;
    if (MakeSetting.BossProtectors.empty())
        reportTableProblem("CreateFirstBossTarget", "there is no boss protector");
    else if (rotation)
        protector = cloneTemplate(MakeSetting.BossProtectors[0], rotation, worldPositionOf(*root), 0);
    // The first boss shows the player where to throw.
    if (Protector* ring = protector ? protector->getComponent<Protector>() : nullptr) ring->DoHitSign = true;
    return Link(root, face, rotation, protector);
}

// ---- parts -------------------------------------------------------------------------------------

engine::GameObject* TargetMaker::CreateRoot(engine::GameObject& trans) {
    engine::GameObject* root = cloneTemplate(MakeSetting.TargetBaseObj, &trans, worldPositionOf(trans), 0);
    // The builders for the first stage and the first boss come through here too, so this text can
    // also stem from them.
    if (!root) reportTableProblem("CreateTarget", "there is no target template");
    return root;
}

engine::GameObject* TargetMaker::CreateNormalMask(engine::GameObject& trans, engine::GameObject& root) {
    const auto& masks = MakeSetting.Masks;
    if (masks.empty()) {
        reportTableProblem("CreateNormalMask", "there are no faces");
        return nullptr;
    }
    // Higher tiers widen the choice: the upper bound of range is excluded, so k = 2 draws face 0,
    // 1 or 2. The clamp stops the growth at the last face.
    const int k = std::clamp(StageBlock::Tier(GameManager::Stage()), 0, int(masks.size()) - 1);
    const int index = engine::Random::shared().range(0, k + 1);
    return cloneTemplate(masks[size_t(index)], &root, worldPositionOf(trans), 0);
}

engine::GameObject* TargetMaker::CreateBossMask(engine::GameObject& trans, engine::GameObject& root) {
    const auto& masks = MakeSetting.BossMasks;
    if (masks.empty()) {
        reportTableProblem("CreateBossMask", "there are no boss faces");
        return nullptr;
    }
    // The bound is left out here: the n-th boss chooses among the first n faces.
    const int k = std::clamp(StageBlock::Tier(GameManager::Stage()), 0, int(masks.size()) - 1);
    // k = 2 draws face 0 or 1, and k = 1 leaves only face 0.
    const int index = engine::Random::shared().range(0, k);
    return cloneTemplate(masks[size_t(index)], &root, worldPositionOf(trans), 0);
}

// GroupSelectIndex is the tier, which picks a row of the select list; the weights in that row then
// pick the group. The clone hangs from parentTm but is placed at targetTm's world position.
engine::GameObject* TargetMaker::CreateNormalRandomRotation(int GroupSelectIndex, engine::GameObject& targetTm,
                                                            engine::GameObject& parentTm) {
    EnsureBagPositions();
    const GameObjectTemplate* entry =
        drawFromBag("CreateNormalRandomRotation", GroupSelectIndex,
                    MakeSetting.NormalRandomRotationPatternPatternGroupSelectList,
                    MakeSetting.NormalRandomRotationPatternGroups, &RandomRotationPatternGroup::Rotations,
                    ShuffleRotationPatternIndex);
    return entry ? cloneTemplate(*entry, &parentTm, worldPositionOf(targetTm), 0) : nullptr;
}

// Works as the normal version does, but on the boss tables and their own positions, so boss draws
// do not advance the normal bags.
engine::GameObject* TargetMaker::CreateBossRandomRotation(int GroupSelectIndex, engine::GameObject& targetTm,
                                                          engine::GameObject& parentTm) {
    EnsureBagPositions();
    const GameObjectTemplate* entry =
        drawFromBag("CreateBossRandomRotation", GroupSelectIndex,
                    MakeSetting.BossRandomRotationPatternPatternGroupSelectList,
                    MakeSetting.BossRandomRotationPatternGroups, &RandomRotationPatternGroup::Rotations,
                    ShuffleBossRotationPatternIndex);
    return entry ? cloneTemplate(*entry, &parentTm, worldPositionOf(targetTm), 0) : nullptr;
}

namespace {
/// The protector template an index of a group names, or nullptr (with an error line).
const GameObjectTemplate* protectorAt(const char* operation, const std::vector<GameObjectTemplate>& templates,
                                      const int* index) {
    // A null index means the draw failed and has already logged its error, so nothing is added
    // here.
    if (!index) return nullptr;
    // The indices come from table data and may exceed the template list; the target is then built
    // without a ring.
    if (*index < 0 || size_t(*index) >= templates.size()) {
        reportTableProblem(operation, "protector " + std::to_string(*index) + " does not exist (" +
                                          std::to_string(templates.size()) + " protectors)");
        return nullptr;
    }
    return &templates[size_t(*index)];
}
}  // namespace

// Draws in two steps: the bag hands out an index, and protectorAt turns it into a template. Groups
// can thus share a ring without holding copies of it. parentTm is the rotation object here, not
// the root.
engine::GameObject* TargetMaker::CreateNormalProtector(int GroupSelectIndex, engine::GameObject& targetTm,
                                                       engine::GameObject& parentTm) {
    EnsureBagPositions();
    const int* entry = drawFromBag("CreateNormalProtector", GroupSelectIndex,
                                   MakeSetting.NormalProtectorPatternGroupSelectList,
                                   MakeSetting.NormalProtectorPatternGroups, &ProtectorPatternGroup::ProtectorIndices,
                                   ShuffleProtectorPatternIndex);
    const GameObjectTemplate* ring = protectorAt("CreateNormalProtector", MakeSetting.NormalProtectors, entry);
    // The ring starts turned by the rotation object's starting angle.
    return ring ? cloneTemplate(*ring, &parentTm, worldPositionOf(targetTm), parentTm.transform().localRotation())
                : nullptr;
}

engine::GameObject* TargetMaker::CreateBossProtector(int GroupSelectIndex, engine::GameObject& targetTm,
                                                     engine::GameObject& parentTm) {
    EnsureBagPositions();
    const int* entry = drawFromBag("CreateBossProtector", GroupSelectIndex, MakeSetting.BossProtectorPatternGroupSelectList,
                                   MakeSetting.BossProtectorPatternGroups, &ProtectorPatternGroup::ProtectorIndices,
                                   ShuffleBossProtectorPatternIndex);
    const GameObjectTemplate* ring = protectorAt("CreateBossProtector", MakeSetting.BossProtectors, entry);
    return ring ? cloneTemplate(*ring, &parentTm, worldPositionOf(targetTm), parentTm.transform().localRotation())
                : nullptr;
}

// The result refers to the setting's table, and a later draw may reshuffle that group, so a caller
// that keeps the times needs a copy, as SecondTarget::Init2 makes.
const std::vector<float>& TargetMaker::GetSecondTargetExternalWallTimePattern() {
    // Static so that the returned reference outlives the call; Init2 ignores an empty pattern.
    static const std::vector<float> kNoPattern;
    EnsureBagPositions();
    const SecondTargetExternalWallTimePattern* entry =
        drawFromBag("GetSecondTargetExternalWallTimePattern", StageBlock::BossTier(GameManager::Stage()),
                    MakeSetting.SecondTargetPatternGroupSelectList, MakeSetting.SecondTargetExternalWallTimeGroups,
                    &SecondTargetExternalWallTimeGroup::ExternalWallTimePatterns,
                    ShuffleSecondTargetExternalWallTimePatternIndex);
    return entry ? entry->ExternalWallTimes : kNoPattern;
}

// With the values 0, 90 and 180 the call is range(0, 2), giving 0 or 90. The empty list is caught
// first, as its upper bound would be -1.
float TargetMaker::DrawInitRotation() {
    const auto& values = MakeSetting.RandomRotationInitRotationValues;
    if (values.empty()) {
        reportTableProblem("CreateTarget", "there are no starting angles");
        return 0;
    }
    // The last value is never drawn (unless it is the only one).
    return values[size_t(engine::Random::shared().range(0, int(values.size()) - 1))];
}

// Accepts null for the face, rotation and ring and stores null references for them; only a root
// without a Target makes it fail.
Target* TargetMaker::Link(engine::GameObject* root, engine::GameObject* face, engine::GameObject* rotation,
                          engine::GameObject* protector) {
    Target* target = root ? root->getComponent<Target>() : nullptr;
    if (!target) {
        reportTableProblem("CreateTarget", "the target template has no Target");
        return nullptr;
    }
    TargetMask* mask = face ? face->getComponent<TargetMask>() : nullptr;
    // Reported only when a face exists, because a missing one was already reported where it was to
    // be created.
    if (face && !mask) reportTableProblem("CreateTarget", "the face template has no TargetMask");
    target->mask = mask;
    target->protector = protector ? protector->getComponent<Protector>() : nullptr;
    target->protectRotation = rotation ? rotation->getComponent<RandomProtectRotation>() : nullptr;
    // The link back from face to target, so the two refer to each other once this returns.
    if (mask) mask->Owner = target;
    return target;
}
