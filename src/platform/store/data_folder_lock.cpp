/*
 * Opens or creates the lock file, checks that it is a regular file and takes an exclusive flock on
 * it, giving up at the first step that fails. The descriptor then belongs to the returned object,
 * whose destructor closes it and so drops the lock. Until that handover, each failing step after
 * the open closes the descriptor itself.
 */
#include "platform/store/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::string& folder, Outcome& outcome,
                                                        std::string& reason) {
    const std::string path = (std::filesystem::path(folder) / kDataFolderLockFileName).string();
    // Non-blocking and no link followed: a pipe or a link put there can neither stall nor steer us.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        outcome = Outcome::Unavailable;
        reason = path + " cannot be opened (" + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        outcome = Outcome::Unavailable;
        reason = path + " is not a regular file";
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno; the outcome and the reason below both
        // depend on it.
        const int error = errno;
        ::close(fd);
        outcome = error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
        reason = path + " cannot be locked (" + std::strerror(error) + ")";
        return nullptr;
    }
    outcome = Outcome::Held;
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
