#pragma once
// One program per player: the data folder is held by the process that plays from it.
#include <memory>
#include <string>

namespace engine {

/// The lock file's name inside the data folder, beside the preference file.
inline constexpr const char* kDataFolderLockFileName = "prefs.lock";

/// An advisory lock (flock) on "<folder>/prefs.lock", held while the object lives; the system
/// lets it go when the process ends, however it ends.
class DataFolderLock {
public:
    enum class Outcome {
        /// This process holds the folder.
        Held,
        /// Another process holds it: this one must not write the player's data.
        HeldElsewhere,
        /// No lock could be taken (a folder that cannot be written, something else at the lock
        /// file's place): the store's own checks decide what happens.
        Unavailable,
    };

    /// Takes the folder's lock without waiting. Returns the lock when Held, else null with
    /// outcome (and, for Unavailable, reason) set.
    static std::unique_ptr<DataFolderLock> acquire(const std::string& folder, Outcome& outcome, std::string& reason);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
