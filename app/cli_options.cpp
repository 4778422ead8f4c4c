/*
 * Turns the argument list into a CliOptions, or into one error message for the user. The parsers
 * in the unnamed namespace only answer true or false; parseCliOptions walks the arguments once,
 * hands values to them and words the message itself. A flag that is not given leaves the struct's
 * default in place, and the first bad one ends the walk with no options returned. The length of a
 * run is checked after the walk, through runFrameCount, since it depends on two flags.
 */
#include "cli_options.h"

#include "platform/sdk/rewarded_video_sdk.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr unsigned long long kMaxStartStage = 9999;

// Accepts what strtod reads, so 1e-3 and leading spaces pass. out may be overwritten even when the
// result is false, so callers must not use it then.
bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so '1.5s' ends short of the text and
    // fails. isfinite turns away 'inf', 'nan' and an overflow such as 1e999.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// from_chars takes no sign and no leading space here, so '-1' and ' 7' fail, and a number too
// large for the type is an error instead of wrapping. For '12x' out becomes 12 although the result
// is false.
bool parseUnsigned(const std::string& text, unsigned long long& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && !text.empty();
}

// Cuts at the first colon, so the path may hold more of them: '1.5:a:b.png' gives 1.5 and
// 'a:b.png'. A missing colon or an empty path is refused before the time is read.
bool parseScreenshot(const std::string& text, CliOptions::Screenshot& out) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    if (!parseDouble(text.substr(0, colon), out.gameTimeSeconds) || out.gameTimeSeconds < 0 ||
        out.gameTimeSeconds > kMaxGameSeconds)
        return false;
    out.path = text.substr(colon + 1);
    return true;
}

bool parseDate(const std::string& text) {
    static const int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The length is tested first, which keeps the two index reads and the fixed cuts below inside
    // the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    unsigned long long year = 0, month = 0, day = 0;
    if (!parseUnsigned(text.substr(0, 4), year) || !parseUnsigned(text.substr(5, 2), month) ||
        !parseUnsigned(text.substr(8, 2), day))
        return false;
    // The month must be known to lie in 1 to 12 before it indexes the table; || stops at the first
    // failed test, so 0 or 13 never reaches the lookup.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > (unsigned long long)kDaysInMonth[month - 1]) return false;
    // The table gives February 29 days, so a common year is sorted out here: 2028-02-29 passes,
    // 2100-02-29 does not, as 2100 divides by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

// w and h are written only once both sides have passed, so a refused size leaves the caller's
// values. '540x960x2' fails, because '960x2' is not a whole number.
bool parseWindowSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    unsigned long long a = 0, b = 0;
    if (x == std::string::npos || !parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b)) return false;
    if (a < 90 || b < 160 || a > 8192 || b > 8192) return false;
    w = int(a);
    h = int(b);
    return true;
}

// %g gives six significant digits without trailing zeros: 1/60 reads 0.0166667 and 10000000 reads
// 1e+07, well within the buffer.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

}  // namespace

// Rounds to the nearest whole frame: 10 s at 1/60 gives 600, while 0.005 s gives 0.3, rounds to 0
// and is refused. error is written only on refusal.
std::optional<long long> runFrameCount(double seconds, double step, std::string& error) {
    const double frames = std::round(seconds / step);
    // Written as a negation so that a NaN, for which the comparison is false, is refused too.
    if (!(frames >= 1)) {
        error = secondsText(seconds) + " s at a step of " + secondsText(step) + " s gives no frame";
        return std::nullopt;
    }
    // Compared while still a double, because converting a value outside the range of long long is
    // undefined. 10000000 s at 1/60 is 600 million frames and passes.
    if (frames > double(kMaxRunFrames)) {
        error = secondsText(seconds) + " s at a step of " + secondsText(step) + " s is more than " +
                std::to_string(kMaxRunFrames) + " frames";
        return std::nullopt;
    }
    return (long long)frames;
}

// The defaults and ranges named here are plain text, separate from CliOptions and the checks in
// parseCliOptions, so a change there needs the same change here.
std::string cliUsage() {
    return "usage: ringblade [--headless] [--scene NAME] [--data-dir DIR] [--seed N] [--step S]\n"
           "                 [--run-for S] [--script FILE] [--state-out FILE] [--screenshot T:FILE]...\n"
           "                 [--autoplay [perfect|human|masher]] [--skill S] [--start-stage N] [--record FILE]\n"
           "                 [--window WxH] [--export-sounds DIR] [--ads MODE]\n"
           "                 [--assets-dir DIR] [--replay CODE|@FILE] [--record-code FILE] [--date YYYY-MM-DD]\n"
           "                 [--daily]\n"
           "  --headless         run without a window at a fixed step, as fast as possible\n"
           "  --scene NAME       first scene (default: the game's first scene)\n"
           "  --data-dir DIR     where the player's data lives (default: $XDG_DATA_HOME/ringblade)\n"
           "  --assets-dir DIR   where the game's tables (DIR/data) and font (DIR/fonts) are (default:\n"
           "                     beside the program, then <prefix>/share/ringblade)\n"
           "  --seed N           seed of the game's random draws\n"
           "  --step S           fixed time step in seconds (default 1/60)\n"
           "  --run-for S        stop after S game seconds\n"
           "  --script FILE      scripted input: '<time> tap [x y]', '<time> back', '<time> click <path>'\n"
           "  --state-out FILE   write the final state as JSON\n"
           "  --screenshot T:F   write a PNG of the frame at game time T (repeatable)\n"
           "  --autoplay [P]     the game taps by itself: 'perfect' (default) foresees the ring,\n"
           "                     'human' reacts late and misjudges a little, as a person does,\n"
           "                     'masher' taps blindly every 0.2 s and takes no continue; from the\n"
           "                     home screen the player presses PLAY, and RESTART after each run\n"
           "  --skill S          the human-like player's skill, 0 (new) to 1 (practised), default 0.5\n"
           "  --start-stage N    start the run at stage N (5 is the first boss)\n"
           "  --record FILE      in the window: write the run's taps and back presses as a script\n"
           "                     that replays it with --headless --script FILE and the seed it names\n"
           "  --replay CODE     play the run a replay code holds (@FILE: the code in FILE): headless to its\n"
           "                    end; in the window to watch (Space pauses, F 2x, S skips to the end)\n"
           "  --record-code F   write the run's replay code to F when it ends\n"
           "  --date D          the local date (YYYY-MM-DD) the run takes as today\n"
           "  --daily           play the day's daily run: the same stages for every player that day\n"
           "  --window WxH       window size in pixels (default 540x960); headless, the screen's size:\n"
           "                     screenshots are drawn at it and script taps are its pixels\n"
           "  --export-sounds D  write every sound and music track as a WAV file into D and exit\n"
           "  --ads MODE         rewarded videos: play (default), watch, close-early, no-fill, expire, torn-down\n";
}

// args must start at the first flag, without the program name. A value given twice overwrites the
// earlier one, except for --screenshot, which adds to a list.
std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error) {
    CliOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the argument after the flag and moves i past it, so the loop does not read it as a
        // flag. Whatever stands there counts: '--scene --daily' names a scene '--daily' and leaves
        // daily off.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "missing value after " + flag;
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--autoplay") {
            options.autoplay = true;
            // The player's name is optional, so the next argument is only looked at, and i moves
            // only if it is one of the three names. In '--autoplay --skill 0.7' it stays for the
            // next turn; a misspelt name ends there as an unknown flag.
            if (i + 1 < args.size()) {
                const std::string& player = args[i + 1];
                if (player == "perfect") options.autoplayPlayer = CliOptions::Player::Perfect;
                else if (player == "human") options.autoplayPlayer = CliOptions::Player::Human;
                else if (player == "masher") options.autoplayPlayer = CliOptions::Player::Masher;
                if (player == "perfect" || player == "human" || player == "masher") ++i;
            }
        } else if (flag == "--skill") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, options.skill) || options.skill < 0 || options.skill > 1) {
                error = "--skill needs a number from 0 to 1, got '" + v + "'";
                return std::nullopt;
            }
        } else if (flag == "--start-stage") {
            if (!value(v)) return std::nullopt;
            unsigned long long stage = 0;
            // 0 is refused although it is the field's default, where it stands for a run without
            // this flag.
            if (!parseUnsigned(v, stage) || stage < 1 || stage > kMaxStartStage) {
                error = "--start-stage needs a stage from 1 to " + std::to_string(kMaxStartStage) + ", got '" + v + "'";
                return std::nullopt;
            }
            options.startStage = int(stage);
        } else if (flag == "--record") {
            if (!value(options.recordPath)) return std::nullopt;
        } else if (flag == "--replay") {
            if (!value(v)) return std::nullopt;
            options.replayCode = v;
        } else if (flag == "--record-code") {
            if (!value(options.recordCodePath)) return std::nullopt;
        } else if (flag == "--daily") {
            options.daily = true;
        } else if (flag == "--date") {
            if (!value(options.date)) return std::nullopt;
            if (!parseDate(options.date)) {
                error = "--date needs a date as YYYY-MM-DD (for example 2027-01-04), got '" + options.date + "'";
                return std::nullopt;
            }
        } else if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--scene") {
            if (!value(options.scene)) return std::nullopt;
        } else if (flag == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
        } else if (flag == "--assets-dir") {
            if (!value(options.assetsDir)) return std::nullopt;
        } else if (flag == "--script") {
            if (!value(options.scriptPath)) return std::nullopt;
        } else if (flag == "--state-out") {
            if (!value(options.stateOutPath)) return std::nullopt;
        } else if (flag == "--export-sounds") {
            if (!value(options.exportSoundsDir)) return std::nullopt;
        } else if (flag == "--seed") {
            if (!value(v)) return std::nullopt;
            unsigned long long seed = 0;
            if (!parseUnsigned(v, seed)) {
                error = "--seed needs a non-negative integer, got '" + v + "'";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (flag == "--step") {
            if (!value(v)) return std::nullopt;
            // The lower bound also keeps the step above zero, since runFrameCount divides by it.
            if (!parseDouble(v, options.stepSeconds) || options.stepSeconds < kMinStepSeconds || options.stepSeconds > 1) {
                error = "--step needs seconds from 0.0001 to 1, got '" + v + "'";
                return std::nullopt;
            }
        } else if (flag == "--run-for") {
            if (!value(v)) return std::nullopt;
            double seconds = 0;
            if (!parseDouble(v, seconds) || seconds <= 0 || seconds > kMaxGameSeconds) {
                error = "--run-for needs seconds above 0 and up to " + secondsText(kMaxGameSeconds) + ", got '" + v + "'";
                return std::nullopt;
            }
            options.runForSeconds = seconds;
        } else if (flag == "--screenshot") {
            if (!value(v)) return std::nullopt;
            CliOptions::Screenshot shot;
            if (!parseScreenshot(v, shot)) {
                error = "--screenshot needs TIME:FILE with TIME from 0 to " + secondsText(kMaxGameSeconds) +
                        " (for example 1.5:a.png), got '" + v + "'";
                return std::nullopt;
            }
            options.screenshots.push_back(shot);
        } else if (flag == "--ads") {
            if (!value(options.adsBehaviour)) return std::nullopt;
            if (!engine::parseHouseVideoBehaviour(options.adsBehaviour)) {
                error = "--ads needs play, watch, close-early, no-fill, expire or torn-down, got '" +
                        options.adsBehaviour + "'";
                return std::nullopt;
            }
        } else if (flag == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseWindowSize(v, options.windowWidth, options.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT (for example 540x960), got '" + v + "'";
                return std::nullopt;
            }
            // Tells a size that was asked for from the default, even when both are 540x960; a
            // headless run sets its screen only in the first case.
            options.windowSizeGiven = true;
        } else {
            error = "unknown flag '" + flag + "'";
            return std::nullopt;
        }
    }
    std::string runError;
    // Done after the loop because --step may follow --run-for. '--run-for 0.001 --step 0.0001' is
    // 10 frames, yet at the default step it would be 0.06 of a frame and refused.
    if (options.runForSeconds && !runFrameCount(*options.runForSeconds, options.stepSeconds, runError)) {
        error = "--run-for " + runError;
        return std::nullopt;
    }
    return options;
}
