#pragma once
// Replay codes: a whole run (its seed or date, the tables it was played with and every tap and
// back press) in one short URL-safe line that plays the run back exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_script.h"

/// What a replay code holds.
struct Replay {
    struct Input {
        enum class Kind { Tap, Back };
        Kind kind = Kind::Tap;
        int64_t frame = 0;  // the frame the input is fed before
        int x = 0, y = 0;   // a tap's place, whole pixels of the script's 1080 x 1920 screen
        bool operator==(const Input&) const = default;
    };
    uint64_t tablesHash = 0;
    uint64_t seed = 0;
    std::string date;  // "YYYY-MM-DD" for a daily run, else empty
    std::string scene;
    int startStage = 0;
    int framesPerSecond = 60;
    int64_t endFrame = 0;  // the run lasted this many frames
    std::vector<Input> inputs;

    bool operator==(const Replay&) const = default;
};

inline constexpr const char* kReplayDamaged = "this replay code is damaged";
inline constexpr const char* kReplayOtherVersion = "this replay was made with another version of the game";
/// The format this build writes and the only one it reads.
inline constexpr uint64_t kReplayFormatVersion = 1;
/// The longest code read, in characters: far beyond any run, short of hanging on a huge one.
inline constexpr size_t kMaxReplayCodeChars = 256u << 10;

/// The code of a replay: base64url (no padding) of the format version, the replay and a CRC-32
/// of both. (Another version is only written to see how older builds take it.)
std::string encodeReplayCode(const Replay& replay, uint64_t formatVersion = kReplayFormatVersion);

/// Reads a code made with the tables whose hash is expectedTablesHash. On failure returns nullopt
/// and sets error to kReplayDamaged or kReplayOtherVersion.
std::optional<Replay> decodeReplayCode(std::string_view code, uint64_t expectedTablesHash, std::string& error);

/// The hash of the game's three tables as read from folder, in a fixed order (FNV-1a, 64 bits).
/// A table that cannot be read counts as empty.
uint64_t hashTableFiles(const std::string& folder);
/// The same for the tables this run reads.
uint64_t hashLoadedTables();

/// The replay as an input script (times in seconds at its frame rate) for ScriptPlayer.
std::vector<ScriptCommand> replayScript(const Replay& replay);
