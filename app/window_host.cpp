#include "window_host.h"

#include <cstdio>

int runInWindow(const CliOptions&) {
    std::fprintf(stderr, "ringblade: the window is not built yet; run with --headless\n");
    return 1;
}
