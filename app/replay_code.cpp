/*
 * Packs a replay into a short URL-friendly text code and unpacks it again. The bytes are a header
 * (format version, tables hash, seed, texts, limits), then the inputs as frame differences, then a
 * CRC-32, all written as base64url. encodeReplayCode() and decodeReplayCode() must handle the
 * fields in the same order, since nothing in the bytes names them. Decoding goes through Reader,
 * whose ok flag gathers failures until the decoder checks it. The tables hash ties a code to the
 * game tables it was played with, and replayScript() turns the result into commands for the script
 * player.
 */
#include "replay_code.h"

#include <array>
#include <fstream>
#include <iterator>
#include <limits>

#include "cli_options.h"
#include "content/tables/make_setting.h"

namespace {

// Each input is one varint of (frames since the previous input << 2 | kind); a tap at a new
// place is followed by its x and y (zigzag varints). Most taps land where the last one did.
enum : uint64_t { kTapSamePlace = 0, kTapNewPlace = 1, kBack = 2 };
// The encoder cuts longer texts to this size and the decoder refuses them. The three limits below
// are checked on decoding alone, so a replay beyond them encodes but does not load.
constexpr size_t kMaxTextBytes = 64;
constexpr int kMaxPixel = 100000;
constexpr int kMaxStartStage = 9999;
constexpr uint64_t kMaxFramesPerSecond = 10000;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// CRC-32 in its common reflected form, one bit at a time. 0 - (crc & 1) is all ones when the low
// bit is set and zero otherwise, which applies the polynomial without a branch. The text
// "123456789" gives 0xCBF43926.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Seven bits a byte, lowest first, with the top bit set on all but the last. 300 becomes 0xAC
// 0x02, and 0 still takes one byte.
void putVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(char(uint8_t(value) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}
// Maps small numbers of either sign to small unsigned ones, so they stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t unzigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }
// Lowest byte first, whatever the machine's own byte order; Reader::fixed() reads it back the same
// way.
void putFixed(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(uint8_t(value >> (8 * i))));
}
void putText(std::string& out, const std::string& text) {
    const std::string kept = text.substr(0, kMaxTextBytes);
    putVarint(out, kept.size());
    out += kept;
}

// Base64url without '=' padding. Bits already written are not cleared from buffer; they shift out
// at the top and the mask hides them. The single byte 0xFF gives "_w": six ones, then the last two
// ones followed by four zeros.
std::string base64url(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 63]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 63]);
    return out;
}

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

std::optional<std::string> unbase64url(std::string_view code) {
    // One character beyond a group of four holds 6 bits, too few for a byte, so no encoder output
    // has this length.
    if (code.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(code.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : code) {
        const int v = sextet(c);
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char(uint8_t(buffer >> bits)));
        }
    }
    // The bits left over are padding an encoder writes as zeros: anything else is not one of ours.
    if ((buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

// Reads fields in order from bytes, which it refers to and does not copy, so the string must
// outlive it. ok never returns to true after a failure, so callers may read several fields and
// check once.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    uint64_t varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) break;
            const uint8_t byte = uint8_t(bytes[at++]);
            // The tenth byte has room for bit 63 alone; a larger value would overflow 64 bits or
            // run on past them.
            if (shift == 63 && byte > 1) break;
            value |= uint64_t(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        ok = false;
        return 0;
    }
    uint64_t fixed(int count) {
        // at never passes the end, so the subtraction cannot wrap. Comparing this way also avoids
        // an overflow in at + count.
        if (bytes.size() - at < size_t(count)) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value |= uint64_t(uint8_t(bytes[at++])) << (8 * i);
        return value;
    }
    std::string text() {
        const uint64_t size = varint();
        if (!ok || size > kMaxTextBytes || size > bytes.size() - at) {
            ok = false;
            return {};
        }
        std::string out = bytes.substr(at, size_t(size));
        at += size_t(size);
        return out;
    }
    // Gives 0 after any failure, also an earlier one, so an out-of-range value never reaches the
    // narrowing casts in the decoder.
    int64_t bounded(uint64_t limit) {
        const uint64_t v = varint();
        if (v > limit) ok = false;
        return ok ? int64_t(v) : 0;
    }
    int pixel() {
        const int64_t v = unzigzag(varint());
        if (v < -kMaxPixel || v > kMaxPixel) ok = false;
        return ok ? int(v) : 0;
    }
};

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string encodeReplayCode(const Replay& replay, uint64_t formatVersion) {
    std::string bytes;
    putVarint(bytes, formatVersion);
    putFixed(bytes, replay.tablesHash, 8);
    putVarint(bytes, replay.seed);
    putText(bytes, replay.date);
    putText(bytes, replay.scene);
    // Negative values are raised to the smallest allowed before the cast, which would otherwise
    // turn them into huge unsigned numbers.
    putVarint(bytes, uint64_t(std::max(0, replay.startStage)));
    putVarint(bytes, uint64_t(std::max(1, replay.framesPerSecond)));
    putVarint(bytes, uint64_t(std::max<int64_t>(0, replay.endFrame)));
    putVarint(bytes, replay.inputs.size());
    int64_t previousFrame = 0;
    // A place no real tap has, so the first tap is written with its coordinates.
    int lastX = std::numeric_limits<int>::min(), lastY = 0;
    for (const Replay::Input& input : replay.inputs) {
        // Frames 10 and 25 are stored as 10 and 15, and a tap at a new place on frame 25 starts
        // with 15 << 2 | 1 = 61. An input earlier than the one before it gets a difference of 0,
        // which moves it to that later frame.
        const uint64_t delta = uint64_t(std::max<int64_t>(0, input.frame - previousFrame));
        previousFrame = std::max(previousFrame, input.frame);
        if (input.kind == Replay::Input::Kind::Back) {
            putVarint(bytes, delta << 2 | kBack);
        } else if (input.x == lastX && input.y == lastY) {
            putVarint(bytes, delta << 2 | kTapSamePlace);
        } else {
            putVarint(bytes, delta << 2 | kTapNewPlace);
            putVarint(bytes, zigzag(input.x));
            putVarint(bytes, zigzag(input.y));
            lastX = input.x;
            lastY = input.y;
        }
    }
    // The checksum is computed before its own bytes are appended, so it covers everything ahead of
    // it.
    putFixed(bytes, crc32(bytes), 4);
    return base64url(bytes);
}

std::optional<Replay> decodeReplayCode(std::string_view code, uint64_t expectedTablesHash, std::string& error) {
    auto refuse = [&](const char* why) {
        error = why;
        return std::nullopt;
    };
    if (code.empty() || code.size() > kMaxReplayCodeChars) return refuse(kReplayDamaged);
    const std::optional<std::string> bytes = unbase64url(code);
    // Four checksum bytes and at least one byte of content.
    if (!bytes || bytes->size() < 5) return refuse(kReplayDamaged);
    const std::string body = bytes->substr(0, bytes->size() - 4);
    Reader tail{*bytes, body.size()};
    if (uint32_t(tail.fixed(4)) != crc32(body)) return refuse(kReplayDamaged);

    // Reads from body, not bytes, so a damaged length or count cannot run into the checksum.
    Reader in{body};
    const uint64_t version = in.varint();
    if (!in.ok) return refuse(kReplayDamaged);
    // Compared before anything else is read, because another version may lay out the following
    // fields differently.
    if (version != kReplayFormatVersion) return refuse(kReplayOtherVersion);
    Replay replay;
    replay.tablesHash = in.fixed(8);
    if (!in.ok) return refuse(kReplayDamaged);
    if (replay.tablesHash != expectedTablesHash) return refuse(kReplayOtherVersion);
    replay.seed = in.varint();
    replay.date = in.text();
    replay.scene = in.text();
    replay.startStage = int(in.bounded(kMaxStartStage));
    replay.framesPerSecond = int(in.bounded(kMaxFramesPerSecond));
    replay.endFrame = in.bounded(uint64_t(kMaxRunFrames));
    // Every input takes at least a byte, so a count beyond the bytes left is a lie.
    const uint64_t count = in.bounded(body.size());
    if (!in.ok || replay.framesPerSecond < 1 || replay.endFrame < 1) return refuse(kReplayDamaged);
    replay.inputs.reserve(size_t(count));
    int64_t frame = 0;
    int x = std::numeric_limits<int>::min(), y = 0;
    for (uint64_t i = 0; i < count && in.ok; ++i) {
        const uint64_t head = in.varint();
        // The difference is capped before it is added. frame is at most endFrame here, so the sum
        // stays far from overflow even for a huge value, and the next line then refuses it.
        frame += int64_t(std::min<uint64_t>(head >> 2, uint64_t(kMaxRunFrames)));
        if (frame > replay.endFrame) in.ok = false;
        Replay::Input input;
        input.frame = frame;
        switch (head & 3) {
            case kBack: input.kind = Replay::Input::Kind::Back; break;
            case kTapNewPlace:
                x = in.pixel();
                // x and y keep their values across the loop, so a later tap at the same place
                // picks them up without any bytes of its own.
                y = in.pixel();
                [[fallthrough]];
            case kTapSamePlace:
                if (x == std::numeric_limits<int>::min()) in.ok = false;  // no place yet
                input.x = x;
                input.y = y;
                break;
            default: in.ok = false;
        }
        replay.inputs.push_back(input);
    }
    // Bytes left over after the last input mean the count does not match the content.
    if (!in.ok || in.at != body.size()) return refuse(kReplayDamaged);
    error.clear();
    return replay;
}

// A 64-bit FNV-1a hash over the three tables in a fixed order; changing that order would change
// the hash and so refuse existing codes. A table that cannot be opened counts as empty.
uint64_t hashTableFiles(const std::string& folder) {
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&](const std::string& bytes) {
        for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
        // Where one table ends is part of what was played.
        hash = (hash ^ 0xFF) * 0x100000001b3ull;
    };
    for (const char* name : {content::kProtectorTableFile, content::kRotationTableFile, content::kMakerTableFile})
        mix(readWholeFile(folder + "/" + name).value_or(std::string()));
    return hash;
}

uint64_t hashLoadedTables() { return hashTableFiles(content::tableFolder()); }

std::vector<ScriptCommand> replayScript(const Replay& replay) {
    std::vector<ScriptCommand> commands;
    commands.reserve(replay.inputs.size());
    // The time is frame times step, so at 60 frames a second frame 90 becomes 1.5 s. Multiplying
    // each time, and not adding up steps, keeps rounding errors from growing; feed()'s margin
    // absorbs the rest.
    const double step = 1.0 / replay.framesPerSecond;
    for (const Replay::Input& input : replay.inputs) {
        ScriptCommand command;
        command.gameTimeSeconds = double(input.frame) * step;
        if (input.kind == Replay::Input::Kind::Back) {
            command.kind = ScriptCommand::Kind::Back;
        } else {
            command.kind = ScriptCommand::Kind::Tap;
            command.position = engine::Vec2{float(input.x), float(input.y)};
        }
        commands.push_back(command);
    }
    return commands;
}
