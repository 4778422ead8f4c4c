#pragma once
// Opening files that come from outside (tables, fonts, scripts, outputs) without ever waiting on
// one: only a regular file is read or written. A named pipe, a device, a socket or a folder at the
// path is refused with one line saying what it is, never opened for good, never replaced.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What stands at a path, links followed.
enum class PathEntry { Absent, RegularFile, Folder, Pipe, Socket, Device, Other };

/// What is at path; Other when it cannot be told (no right to look, a loop of links).
PathEntry pathEntry(const std::string& path);

/// Why a file cannot be read or written at path because of what is there: "it is a folder",
/// "it is not a regular file (a named pipe)" and so on; empty for a regular file or nothing.
std::string entryProblem(PathEntry entry);

/// Empty when an output may be written at path (nothing there yet, or a regular file); otherwise
/// why not, as entryProblem() says it.
std::string outputTargetProblem(const std::string& path);

/// Opens path with flags (O_RDONLY, O_WRONLY | O_CREAT, O_RDWR | O_APPEND | O_CREAT, …) as a
/// regular file only, without waiting: it is opened non-blocking so that a pipe that appears
/// after any check is seen and refused, and it is never made a controlling terminal. O_TRUNC is
/// applied only once the file is known to be regular. Returns the descriptor (blocking again,
/// close-on-exec) or -1 with why set to one phrase ("it is a folder", "Permission denied").
int openRegularFile(const std::string& path, int flags, std::string& why, unsigned mode = 0644);

/// Reads the whole of a regular file of at most maxBytes. A file of the /proc kind, whose size says
/// 0 but which reads otherwise, is refused like a pipe. nullopt with why set on failure.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::string& why);

/// Writes every byte to fd, through interrupted and short writes. False with why set on failure
/// (a full disk: "No space left on device").
bool writeAllBytes(int fd, std::string_view bytes, std::string& why);

/// Makes bytes the whole content of the regular file at path, or of a new one: they go to a fresh
/// file beside it, which is synced, closed and renamed over path, each step checked. On failure
/// path is left as it was, nothing else is left behind, and why says what failed. A path that
/// holds anything but a regular file is refused untouched.
bool replaceRegularFile(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace engine
