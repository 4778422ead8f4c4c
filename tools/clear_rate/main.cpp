// Measures the difficulty curve: plays many seeded runs from every stage with the perfect bot,
// the human-like player at two skills and the masher (blind taps, the line to stay under), and
// writes the clear rate of every stage as a table
// (Markdown and CSV) and a plot (PNG), and the jumps of each curve.
//
//     build/ringblade_clear_rate [--runs N] [--jobs J] [--blocks B] [--humans-only] [--out DIR]
//                                [--assets-dir DIR] [--from-csv FILE]
//
// N runs start a fresh game at every stage (--start-stage) and play on until the stage's block
// boss is beaten, a knife strikes a knife, or --max-seconds of game time pass; so every stage is
// come to at least N times, the later stages of a block more often. Every run is a child process
// of its own, so the game's statics start clean and J of them run at once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "curve.h"
#include "plot.h"
#include "trial.h"

namespace {

struct Options {
    int runs = 100;
    int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    int blocks = 20;
    double maxSeconds = 240;
    bool humansOnly = false;  // leave the perfect bot out (quicker while tuning)
    std::string out = "clear-rate";
    std::string assetsDir;
    std::string fromCsv;  // write the table and the plot again from an earlier run's CSV
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--humans-only") {
            o.humansOnly = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (flag == "--runs") o.runs = std::atoi(v.c_str());
        else if (flag == "--jobs") o.jobs = std::atoi(v.c_str());
        else if (flag == "--blocks") o.blocks = std::atoi(v.c_str());
        else if (flag == "--max-seconds") o.maxSeconds = std::atof(v.c_str());
        else if (flag == "--out") o.out = v;
        else if (flag == "--from-csv") o.fromCsv = v;
        else if (flag == "--assets-dir") o.assetsDir = v;
        else return false;
    }
    return o.runs > 0 && o.runs < 100000 && o.jobs > 0 && o.blocks > 0 && o.blocks <= 200 && o.maxSeconds > 0;
}

struct Running {
    pid_t pid;
    int pipe;
    size_t trial;
};

/// Runs every trial, jobs at a time, each in a child process; returns the results in order.
std::vector<TrialResult> runAll(const std::vector<Trial>& trials, int jobs) {
    std::vector<TrialResult> results(trials.size());
    std::vector<Running> running;
    size_t next = 0, done = 0;
    const auto start = std::chrono::steady_clock::now();
    while (done < trials.size()) {
        while (next < trials.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("pipe");
                std::exit(1);
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                // The game's own log lines are not wanted here.
                if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
                const TrialResult r = runTrial(trials[next]);
                const ssize_t written = write(fds[1], &r, sizeof r);
                _exit(written == ssize_t(sizeof r) ? 0 : 2);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        int status = 0;
        const pid_t finished = wait(&status);
        for (size_t i = 0; i < running.size(); ++i) {
            if (running[i].pid != finished) continue;
            TrialResult r{true, trials[running[i].trial].firstStage, true};
            if (read(running[i].pipe, &r, sizeof r) != ssize_t(sizeof r))
                std::fprintf(stderr, "clear-rate: run %zu gave no result (status %d)\n", running[i].trial, status);
            if (!r.started) {
                // Every run would fail alike; a curve of them would read as an impossible game.
                for (const Running& other : running)
                    if (other.pid != finished) kill(other.pid, SIGKILL);
                std::fprintf(stderr, "clear-rate: stopped, the game could not start\n");
                std::exit(2);
            }
            close(running[i].pipe);
            results[running[i].trial] = r;
            running.erase(running.begin() + long(i));
            ++done;
            break;
        }
        if (done % 200 == 0 || done == trials.size()) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "\rclear-rate: %zu of %zu runs, %.0f s", done, trials.size(), s);
        }
    }
    std::fprintf(stderr, "\n");
    return results;
}

/// Reads back the counts of a CSV this program wrote.
bool readCurves(const std::string& path, std::vector<Curve>& curves) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    for (Curve& c : curves)
        for (StageCount& n : c) n = {};
    size_t stage = 0;
    while (std::getline(in, line) && stage < curves[0].size()) {
        std::vector<int> values;
        size_t start = 0;
        while (start <= line.size()) {
            const size_t comma = line.find(',', start);
            values.push_back(std::atoi(line.substr(start, comma - start).c_str()));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (values.size() != 1 + 2 * curves.size()) return false;
        for (size_t p = 0; p < curves.size(); ++p) curves[p][stage] = {values[2 + 2 * p], values[1 + 2 * p]};
        ++stage;
    }
    return stage == curves[0].size();
}

/// How many second battles the beaten bosses took.
struct BossBattles {
    int beaten = 0;
    int withinTwo = 0;
    int most = 0;
    void add(int count) {
        ++beaten;
        if (count <= 2) ++withinTwo;
        most = std::max(most, count);
    }
    std::string describe() const {
        if (beaten == 0) return "no boss beaten (or read from a CSV)";
        char text[96];
        std::snprintf(text, sizeof text, "%d bosses beaten, %.0f%% within two battles, at most %d", beaten,
                      100.0 * withinTwo / beaten, most);
        return text;
    }
};

int blockBossOf(int stage) { return (stage + 4) / 5 * 5; }

/// How often a run from stage 1 gets through the first steps of the game (stages 1-4): the
/// product of their clear rates.
std::string firstStepsClearRate(const Curve& curve) {
    double rate = 1;
    for (size_t i = 0; i < 4 && i < curve.size(); ++i) {
        if (curve[i].attempts == 0) return "-";
        rate *= curve[i].clearRate();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", 100 * rate);
    return text;
}

std::string percent(const StageCount& c) {
    if (c.attempts == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", 100 * c.clearRate());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: ringblade_clear_rate [--runs N] [--jobs J] [--blocks B] [--max-seconds S] [--humans-only] [--assets-dir DIR] [--out DIR] [--from-csv FILE]\n");
        return 2;
    }
    const std::vector<Player> players = {
        {"perfect bot", false, 0},
        {"human, skill 1 (practised)", true, 1.0},
        {"human, skill 0 (new player)", true, 0.0},
        {"masher (blind taps)", false, 0, true},
    };
    const unsigned colours[] = {0x2b4c9b, 0x2e9e4f, 0xe0782a, 0x9a9aa6};
    const int stages = 5 * o.blocks;

    std::vector<Curve> curves(players.size(), Curve(size_t(stages)));
    std::vector<BossBattles> battles(players.size());
    if (!o.fromCsv.empty()) {
        if (!readCurves(o.fromCsv, curves)) {
            std::fprintf(stderr, "clear-rate: cannot read '%s' (a clear_rate.csv of %d stages)\n", o.fromCsv.c_str(), stages);
            return 2;
        }
    } else {
        std::vector<Trial> trials;
        std::vector<size_t> playerOf;
        for (size_t p = 0; p < players.size(); ++p) {
            if (o.humansOnly && !players[p].human && !players[p].masher) continue;
            for (int stage = 1; stage <= stages; ++stage)
                for (int run = 0; run < o.runs; ++run) {
                    trials.push_back({players[p], stage, blockBossOf(stage), 100000ull * stage + run + 1, o.maxSeconds, o.assetsDir});
                    playerOf.push_back(p);
                }
        }
        const std::vector<TrialResult> results = runAll(trials, o.jobs);
        for (size_t i = 0; i < trials.size(); ++i) {
            addRun(curves[playerOf[i]], trials[i].firstStage, trials[i].lastStage, results[i].reachedStage, results[i].failed);
            if (results[i].bossBattles > 0) battles[playerOf[i]].add(results[i].bossBattles);
        }
    }

    std::filesystem::create_directories(o.out);
    std::ofstream csv(o.out + "/clear_rate.csv");
    csv << "stage";
    for (const Player& p : players) csv << "," << p.name << " clears," << p.name << " attempts";
    csv << "\n";
    std::ofstream md(o.out + "/clear_rate.md");
    md << "# Clear rate per stage\n\n" << o.runs << " seeded runs start at every stage per player; a run plays on"
       << " until its block's boss falls or a knife strikes a knife, so a stage is come to by the runs that"
       << " started on it and by those that got past the stages before it in its block (the count in brackets).\n"
       << "Clear rate = runs that got past the stage / runs that came to it.\n\n| stage |";
    for (const Player& p : players) md << " " << p.name << " |";
    md << "\n|---|";
    for (size_t p = 0; p < players.size(); ++p) md << "---|";
    md << "\n";
    for (int s = 1; s <= stages; ++s) {
        csv << s;
        md << "| " << s << (s % 5 == 0 ? " (boss)" : "") << " |";
        for (const Curve& c : curves) {
            const StageCount& n = c[size_t(s - 1)];
            csv << "," << n.clears << "," << n.attempts;
            md << " " << percent(n) << " (" << n.attempts << ") |";
        }
        csv << "\n";
        md << "\n";
    }
    md << "\n## Smoothness\n\nA jump is a stage whose failure rate is more than twice the mean of its four"
       << " neighbours (two on each side) and more than " << int(kJumpFloor * 100) << " points above it; stages"
       << " that fewer than " << kMinPlottedAttempts << " runs came to are left out.\n\n";
    int jumps = 0;
    for (size_t p = 0; p < players.size(); ++p) {
        const std::vector<Jump> found = findJumps(curves[p]);
        // The masher is the line the players must stay above, not a curve to keep smooth.
        if (!players[p].masher) jumps += int(found.size());
        std::printf("clear-rate: %s: %zu jumps", players[p].name.c_str(), found.size());
        for (const Jump& j : found) std::printf(" %d", j.stage);
        std::printf("; stages 1-4 cleared %s; %s\n", firstStepsClearRate(curves[p]).c_str(), battles[p].describe().c_str());
        md << "- " << players[p].name << ": " << (found.empty() ? "no jump" : std::to_string(found.size()) + " jumps:");
        for (const Jump& j : found)
            md << " stage " << j.stage << " (" << int(100 * j.failure + 0.5) << "% fail vs " << int(100 * j.neighbourMean + 0.5)
               << "%)";
        md << "; stages 1-4 cleared in " << firstStepsClearRate(curves[p]) << " of the runs from stage 1";
        if (battles[p].beaten > 0) md << "; " << battles[p].describe();
        md << "\n";
    }
    std::vector<PlotLine> lines;
    for (size_t p = 0; p < players.size(); ++p) lines.push_back({players[p].name, colours[p], &curves[p]});
    const bool plotted = writeClearRatePlot(o.out + "/clear_rate.png", "Clear rate per stage, " + std::to_string(o.runs) +
                                                                            " seeded runs from every stage per player",
                                            lines);
    std::printf("clear-rate: %s/clear_rate.md, clear_rate.csv%s; %d jumps\n", o.out.c_str(),
                plotted ? ", clear_rate.png" : " (the plot could not be written)", jumps);
    return plotted ? 0 : 1;
}
