#pragma once
// The clear-rate plot: a PNG with one line per player over stages 1 … n.
#include <string>
#include <vector>

#include "curve.h"

struct PlotLine {
    std::string label;
    unsigned colour = 0;  // 0xRRGGBB
    const Curve* curve = nullptr;
};

/// Writes the plot; false when the file cannot be written.
bool writeClearRatePlot(const std::string& path, const std::string& title, const std::vector<PlotLine>& lines);
