#pragma once
#include <string>

/// Opens the player's preference store and installs it: the file in the data folder on the
/// desktop, the browser's storage on the web (each host links its own). A data folder named
/// with --data-dir that cannot be had sets error; the default one falls back to memory.
void openPlayerStore(const std::string& dataDirOverride, std::string& error);
