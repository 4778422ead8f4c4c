#pragma once
#include <vector>

#include "cli_options.h"
#include "platform/core/engine.h"

/// The screenshots a headless run was asked for, taken at the first frame at or after each time.
class ScreenshotQueue {
public:
    /// Shots of width x height pixels; zero takes 540 x 960 (half the canvas).
    explicit ScreenshotQueue(std::vector<CliOptions::Screenshot> shots, int width = 0, int height = 0);
    bool empty() const { return shots_.empty(); }
    /// Attaches an offscreen software target so that frames are drawn. False (with a message on
    /// standard error) when that is impossible.
    bool prepare(engine::Engine& engine);
    /// After a frame: writes every screenshot now due. False when one could not be written.
    bool captureDue(engine::Engine& engine);

private:
    std::vector<CliOptions::Screenshot> shots_;
    size_t next_ = 0;
    int width_, height_;
};
