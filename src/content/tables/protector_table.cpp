/*
 * Reads the normal and boss ring lists and checks that each ring can be played. Both lists go
 * through the same code, with a boss flag that switches the rules: a normal ring needs a gap and
 * carries no marbles, a boss ring has no gap and must carry marbles. Within a ring the slots are
 * read before the marbles, because marble positions are checked against the number and kind of the
 * slots. All steps share one TableReader, whose state decides the final result.
 */
#include "content/tables/protector_table.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "content/tables/table_reader.h"

namespace content::tables {
namespace {
// The names accepted in the table. The error text in readRing lists them by hand, so a new
// material has to be added there too.
constexpr std::array<std::pair<const char*, art::SegmentMaterial>, 6> kMaterials{{
    {"Wood", art::SegmentMaterial::Wood},
    {"Stone", art::SegmentMaterial::Stone},
    {"Metal", art::SegmentMaterial::Metal},
    {"Ice", art::SegmentMaterial::Ice},
    {"Crystal", art::SegmentMaterial::Crystal},
    {"Candy", art::SegmentMaterial::Candy},
}};

/// Highest pattern number (the balance code prints it in full, but keep it readable).
constexpr int kMaxPatternNo = 999;

// The comparison is by exact letter, so a lower-case p is refused.
bool isSlotLetter(char c) {
    return c == char(SlotKind::Piece) || c == char(SlotKind::Empty) || c == char(SlotKind::Coin) ||
           c == char(SlotKind::BuiltInKnife);
}

bool readSlots(TableReader& reader, const nlohmann::json& value, const std::string& path, std::string& out) {
    if (!reader.readString(value, path, out)) return false;
    // Letters are checked before the length, so a stray character is reported with its position,
    // counted from 0, even when the string is also too long or too short.
    for (size_t i = 0; i < out.size(); ++i)
        if (!isSlotLetter(out[i]))
            return reader.fail(path, value,
                               "unknown slot '" + std::string(1, out[i]) + "' at " + std::to_string(i) +
                                   " (P piece, E empty, C coin, K built-in knife)");
    if (int(out.size()) < kMinRingSlots || int(out.size()) > kMaxRingSlots)
        return reader.fail(path, value,
                           "a ring has " + std::to_string(kMinRingSlots) + " to " + std::to_string(kMaxRingSlots) +
                               " slots, not " + std::to_string(out.size()));
    return true;
}

// Needs ring.slots already read and valid: the slot count is the upper bound for the indices, and
// each index is then used to look into the string.
bool readMarbleSlots(TableReader& reader, const nlohmann::json& value, const std::string& path, RingDesign& ring) {
    if (!reader.readIntArray(value, path, ring.marbleSlots, 0, ring.slotCount() - 1, 1, kMaxRingMarbles))
        return false;
    std::set<int> seen;
    for (size_t i = 0; i < ring.marbleSlots.size(); ++i) {
        const int slot = ring.marbleSlots[i];
        if (ring.slot(slot) == SlotKind::BuiltInKnife)
            return reader.fail(itemPath(path, i), value[i], "a marble cannot sit on a built-in knife's slot");
        // A boss ring has no gap, so a marble is reached past its neighbours: a built-in knife
        // beside it would hang in the way of every throw at it.
        const int n = ring.slotCount();
        // The remainder closes the ring, so the first and last slots are neighbours. With 12
        // slots, slot 0 looks at 1 and at (0 + 12 - 1) % 12 = 11; adding n keeps the left side
        // from going negative.
        if (ring.slot((slot + 1) % n) == SlotKind::BuiltInKnife || ring.slot((slot + n - 1) % n) == SlotKind::BuiltInKnife)
            return reader.fail(itemPath(path, i), value[i], "a marble cannot sit beside a built-in knife");
        // insert reports false in second when the slot is already in the set.
        if (!seen.insert(slot).second) return reader.fail(itemPath(path, i), value[i], "two marbles on one slot");
    }
    // The knives left in a marble that is off stand beside its neighbour just as a built-in one
    // would: two marbles side by side can lock the last one away for good.
    const int n = ring.slotCount();
    // A second pass, because the set is complete only after the first. Looking one way is enough,
    // as each adjacent pair is met from its lower side: with 12 slots, marbles on 11 and 0 are
    // caught at 11, whose next slot is 0.
    for (size_t i = 0; i < ring.marbleSlots.size(); ++i)
        if (seen.count((ring.marbleSlots[i] + 1) % n))
            return reader.fail(itemPath(path, i), value[i], "two marbles cannot sit side by side");
    return true;
}

// Reads one ring. Problems in the single fields are recorded in the reader and looked at together
// before the marbles.
bool readRing(TableReader& reader, const nlohmann::json& value, const std::string& path, bool boss, RingDesign& ring) {
    if (!reader.expectObject(value, path, {"No", "material", "slots", "marbleSlots", "knife"})) return false;
    if (const auto* no = reader.member(value, path, "No")) reader.readInt(*no, fieldPath(path, "No"), ring.No, 1, kMaxPatternNo);
    if (const auto* material = reader.member(value, path, "material")) {
        std::string name;
        if (reader.readString(*material, fieldPath(path, "material"), name) && !materialFromName(name, ring.material))
            reader.fail(fieldPath(path, "material"), *material, "unknown material (Wood, Stone, Metal, Ice, Crystal, Candy)");
    }
    if (const auto* slots = reader.member(value, path, "slots")) {
        // The gap rule is tested only once the string itself has passed, so a bad string keeps its
        // own message.
        if (readSlots(reader, *slots, fieldPath(path, "slots"), ring.slots) && !boss &&
            ring.countOf(SlotKind::Empty) == 0)
            reader.fail(fieldPath(path, "slots"), *slots, "a normal ring needs an empty slot, or no knife can reach the face");
        else if (reader.ok() && boss && ring.countOf(SlotKind::Empty) > 0)
            reader.fail(fieldPath(path, "slots"), *slots,
                        "a boss ring has no empty slot: the face stays guarded until the marbles are off");
    }
    if (const auto* knife = reader.member(value, path, "knife", false))
        reader.readInt(*knife, fieldPath(path, "knife"), ring.knifeLook, 0, art::knifeCount() - 1);
    // Looked up as optional for both kinds of ring, so that the two checks below can give the
    // reason for their rule.
    const auto* marbles = reader.member(value, path, "marbleSlots", false);
    // Must come before the marble checks: with unread slots the count could be 0 and the index
    // range would be empty.
    if (!reader.ok()) return false;
    if (!boss && marbles)
        return reader.fail(fieldPath(path, "marbleSlots"), *marbles,
                           "normal rings carry no marbles (the last marble off starts a boss's second battle)");
    if (boss && !marbles) return reader.failMissing(fieldPath(path, "marbleSlots"), "every boss ring carries marbles");
    if (boss) readMarbleSlots(reader, *marbles, fieldPath(path, "marbleSlots"), ring);
    return reader.ok();
}

bool readRingList(TableReader& reader, const nlohmann::json& top, const char* key, bool boss,
                  std::vector<RingDesign>& out) {
    const auto* list = reader.member(top, "", key);
    if (!list || !reader.expectArray(*list, key, 1, 255)) return false;
    out.assign(list->size(), RingDesign{});
    // The set belongs to one list, so a normal and a boss ring may share a number.
    std::set<int> numbers;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = itemPath(key, i);
        if (!readRing(reader, (*list)[i], path, boss, out[i])) return false;
        if (!numbers.insert(out[i].No).second)
            return reader.fail(fieldPath(path, "No"), (*list)[i].at("No"), "pattern number used twice in " + std::string(key));
    }
    return true;
}
}  // namespace

// The enum values are the table letters themselves, so counting a kind is counting its character.
int RingDesign::countOf(SlotKind kind) const { return int(std::count(slots.begin(), slots.end(), char(kind))); }

// Leaves out unchanged when the name is unknown.
bool materialFromName(const std::string& name, art::SegmentMaterial& out) {
    for (const auto& [label, material] : kMaterials)
        if (name == label) {
            out = material;
            return true;
        }
    return false;
}

bool loadProtectorTable(const std::string& path, ProtectorTable& out, std::string& error) {
    TableReader reader(path);
    nlohmann::json top;
    if (reader.load(path, top) && reader.expectObject(top, "", {"normal", "boss"})) {
        // The results of both calls are dropped because the reader's own state, asked at the end,
        // covers them.
        readRingList(reader, top, "normal", false, out.normal);
        readRingList(reader, top, "boss", true, out.boss);
    }
    error = reader.error();
    return reader.ok();
}

}  // namespace content::tables
