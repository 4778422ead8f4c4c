#pragma once
// The browser host's pacing. The browser calls back once per frame of its screen, late when the
// machine is slow; the game keeps 60 frames a second of game time all the same (it runs the
// frames owed and draws once), and draws at a fraction of the screen's resolution that steps
// down while the callbacks come late and back up once they come on time again.
#include <array>
#include <cstddef>

class FramePacer {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    /// The drawing resolutions tried, as fractions of the screen's pixels along each side.
    static constexpr std::array<double, 7> kScales{1.0, 0.85, 0.72, 0.6, 0.5, 0.42, 0.35};

    /// The clock starts at now with one frame owed (the first callback runs a frame).
    void start(double nowSeconds);
    /// The clock restarts at now with nothing owed (a hidden tab, a phone turned aside): the
    /// time away is no frame late.
    void pause(double nowSeconds);
    /// A browser frame at now: how many game frames it runs (0 on a screen faster than 60 Hz
    /// between two of the game's frames). Also steps the drawing resolution.
    int gameFramesDue(double nowSeconds);
    /// The fraction of the screen's resolution to draw at.
    double drawingScale() const { return kScales[level_]; }

private:
    void judgeDelivery(double nowSeconds, double intervalSeconds);

    double lastSeconds_ = 0;
    double owedSeconds_ = 0;
    // The browser frames since the last judgement and the time they spanned.
    int callbacks_ = 0;
    double spanSeconds_ = 0;
    double judgedFrom_ = 0;
    std::size_t level_ = 0;
    // A resolution that proved too slow is tried again only after a wait that doubles each time.
    std::array<double, kScales.size()> retryAt_{};
    std::array<double, kScales.size()> backOffSeconds_{};
};
