// Measures the difficulty curve: plays many seeded runs of every stage block with the perfect
// bot and the human-like player at two skills, and writes the clear rate of every stage as a
// table (Markdown and CSV) and a plot (PNG).
//
//     build/ringblade_clear_rate [--runs N] [--jobs J] [--blocks B] [--out DIR] [--from-csv FILE]
//
// Each run starts a fresh game at the first stage of a block (--start-stage) and plays on until
// the block's boss is beaten, a knife strikes a knife, or --max-seconds of game time pass. Every
// run is a child process of its own, so the game's statics start clean and J of them run at once.
#include <sys/wait.h>
#include <unistd.h>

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
    int runs = 40;
    int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    int blocks = 20;
    double maxSeconds = 240;
    std::string out = "clear-rate";
    std::string fromCsv;  // write the table and the plot again from an earlier run's CSV
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (flag == "--runs") o.runs = std::atoi(v.c_str());
        else if (flag == "--jobs") o.jobs = std::atoi(v.c_str());
        else if (flag == "--blocks") o.blocks = std::atoi(v.c_str());
        else if (flag == "--max-seconds") o.maxSeconds = std::atof(v.c_str());
        else if (flag == "--out") o.out = v;
        else if (flag == "--from-csv") o.fromCsv = v;
        else return false;
    }
    return o.runs > 0 && o.jobs > 0 && o.blocks > 0 && o.blocks <= 200 && o.maxSeconds > 0;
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
            TrialResult r{trials[running[i].trial].firstStage, true};
            if (read(running[i].pipe, &r, sizeof r) != ssize_t(sizeof r))
                std::fprintf(stderr, "clear-rate: run %zu gave no result (status %d)\n", running[i].trial, status);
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
        std::fprintf(stderr, "usage: ringblade_clear_rate [--runs N] [--jobs J] [--blocks B] [--max-seconds S] [--out DIR] [--from-csv FILE]\n");
        return 2;
    }
    const std::vector<Player> players = {
        {"perfect bot", false, 0},
        {"human, skill 1 (practised)", true, 1.0},
        {"human, skill 0 (new player)", true, 0.0},
    };
    const unsigned colours[] = {0x2b4c9b, 0x2e9e4f, 0xe0782a};
    const int stages = 5 * o.blocks;

    std::vector<Curve> curves(players.size(), Curve(size_t(stages)));
    if (!o.fromCsv.empty()) {
        if (!readCurves(o.fromCsv, curves)) {
            std::fprintf(stderr, "clear-rate: cannot read '%s' (a clear_rate.csv of %d stages)\n", o.fromCsv.c_str(), stages);
            return 2;
        }
    } else {
        std::vector<Trial> trials;
        for (const Player& player : players)
            for (int block = 0; block < o.blocks; ++block)
                for (int run = 0; run < o.runs; ++run)
                    trials.push_back({player, 5 * block + 1, 5 * block + 5, 1000ull * block + run + 1, o.maxSeconds});
        const std::vector<TrialResult> results = runAll(trials, o.jobs);
        for (size_t i = 0; i < trials.size(); ++i) {
            const size_t p = i / (size_t(o.blocks) * size_t(o.runs));
            addRun(curves[p], trials[i].firstStage, trials[i].lastStage, results[i].reachedStage, results[i].failed);
        }
    }

    std::filesystem::create_directories(o.out);
    std::ofstream csv(o.out + "/clear_rate.csv");
    csv << "stage";
    for (const Player& p : players) csv << "," << p.name << " clears," << p.name << " attempts";
    csv << "\n";
    std::ofstream md(o.out + "/clear_rate.md");
    md << "# Clear rate per stage\n\n" << o.runs << " seeded runs of every block of five stages per player; a run"
       << " starts at the block's first stage and plays until the boss falls or a knife strikes a knife.\n"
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
        jumps += int(found.size());
        md << "- " << players[p].name << ": " << (found.empty() ? "no jump" : std::to_string(found.size()) + " jumps:");
        for (const Jump& j : found)
            md << " stage " << j.stage << " (" << int(100 * j.failure + 0.5) << "% fail vs " << int(100 * j.neighbourMean + 0.5)
               << "%)";
        md << "\n";
    }
    std::vector<PlotLine> lines;
    for (size_t p = 0; p < players.size(); ++p) lines.push_back({players[p].name, colours[p], &curves[p]});
    const bool plotted = writeClearRatePlot(o.out + "/clear_rate.png", "Clear rate per stage, " + std::to_string(o.runs) +
                                                                            " seeded runs per block and player",
                                            lines);
    std::printf("clear-rate: %s/clear_rate.md, clear_rate.csv%s; %d jumps\n", o.out.c_str(),
                plotted ? ", clear_rate.png" : " (the plot could not be written)", jumps);
    return plotted ? 0 : 1;
}
