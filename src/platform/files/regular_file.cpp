/*
 * Classifies what stands at a path and opens, reads or replaces it only when it is a regular file.
 * Opening is non-blocking and the type is checked on the descriptor itself, after which reading
 * goes through that same descriptor. Replacing writes a temporary sibling, syncs and closes it,
 * then renames it over the path, with the target checked both before and after the writing.
 * Failures come back as a phrase in why, beside a -1, nullopt or false.
 */
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

PathEntry entryOf(mode_t mode) {
    if (S_ISREG(mode)) return PathEntry::RegularFile;
    if (S_ISDIR(mode)) return PathEntry::Folder;
    if (S_ISFIFO(mode)) return PathEntry::Pipe;
    if (S_ISSOCK(mode)) return PathEntry::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return PathEntry::Device;
    return PathEntry::Other;
}

// Closes its descriptor on every early return; release() hands it out and leaves -1, so the
// destructor then does nothing.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int out = fd;
        fd = -1;
        return out;
    }
};

/// A name beside path that nothing has: the process id and a counter keep two writers apart.
std::string siblingName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%u", long(::getpid()), counter++, attempt);
    return path + suffix;
}

}  // namespace

PathEntry pathEntry(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return entryOf(info.st_mode);
    // Only ENOENT can mean absent. Another failure, such as a folder that may not be searched,
    // leaves the entry unknown and so refused.
    if (errno != ENOENT) return PathEntry::Other;
    // A link that leads nowhere is something all the same: writing through it makes a file elsewhere.
    return ::lstat(path.c_str(), &info) == 0 ? PathEntry::Other : PathEntry::Absent;
}

std::string entryProblem(PathEntry entry) {
    switch (entry) {
        case PathEntry::Absent:
        case PathEntry::RegularFile: return "";
        case PathEntry::Folder: return "it is a folder";
        case PathEntry::Pipe: return "it is not a regular file (a named pipe)";
        case PathEntry::Socket: return "it is not a regular file (a socket)";
        case PathEntry::Device: return "it is not a regular file (a device)";
        case PathEntry::Other: break;
    }
    return "it is not a regular file";
}

std::string outputTargetProblem(const std::string& path) { return entryProblem(pathEntry(path)); }

int openRegularFile(const std::string& path, int flags, std::string& why, unsigned mode) {
    const bool truncate = (flags & O_TRUNC) != 0;
    // O_NONBLOCK: opening a pipe for reading would wait for a writer, for writing fail or wait.
    Descriptor file{::open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(mode))};
    if (file.fd < 0) {
        // Opening a pipe for writing without a reader fails with ENXIO, so the path is looked up
        // to name what is there. If it has since vanished or become a regular file, that phrase is
        // empty and the plain error text stands in.
        why = errno == ENXIO ? entryProblem(pathEntry(path)) : std::strerror(errno);
        if (why.empty()) why = std::strerror(ENXIO);
        return -1;
    }
    // Asks the open descriptor, not the path, so the answer holds for the very file opened even if
    // the name now leads elsewhere.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (const std::string problem = entryProblem(entryOf(info.st_mode)); !problem.empty()) {
        why = problem;
        return -1;
    }
    // Truncating waits until here so that nothing is emptied before its type is known.
    if (truncate && ::ftruncate(file.fd, 0) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    // O_NONBLOCK was needed only for the open; callers get ordinary blocking reads and writes.
    const int status = ::fcntl(file.fd, F_GETFL);
    if (status >= 0) ::fcntl(file.fd, F_SETFL, status & ~O_NONBLOCK);
    return file.release();
}

std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::string& why) {
    Descriptor file{openRegularFile(path, O_RDONLY, why)};
    if (file.fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    // Refuses by the stated size before reserving memory for it. A file of exactly maxBytes
    // passes.
    if (size_t(info.st_size) > maxBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    std::string text;
    text.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, size_t(got));
        // The size was only a snapshot: a file that grows while being read is still stopped at the
        // cap.
        if (text.size() > maxBytes) {
            why = tooLarge;
            return std::nullopt;
        }
    }
    // A file that says it is empty but reads otherwise is a view of the system, not a file of ours.
    if (info.st_size == 0 && !text.empty()) {
        why = entryProblem(PathEntry::Other);
        return std::nullopt;
    }
    return text;
}

bool writeAllBytes(int fd, std::string_view bytes, std::string& why) {
    size_t done = 0;
    while (done < bytes.size()) {
        // Resumes after what was accepted: if 4 of 10 bytes go out, the next call offers the
        // remaining 6 from offset 4.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            why = wrote < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        done += size_t(wrote);
    }
    return true;
}

bool replaceRegularFile(const std::string& path, std::string_view bytes, std::string& why) {
    if (const std::string problem = outputTargetProblem(path); !problem.empty()) {
        why = problem;
        return false;
    }
    std::string temporary;
    Descriptor file;
    for (unsigned attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temporary = siblingName(path, attempt);
        // O_EXCL: a fresh file only, never one that something else put there.
        file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try; a missing folder or denied permission
        // would fail the same way each time.
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // For failures while the temporary is still open: it is closed and removed, and path is not
    // touched.
    auto fail = [&](const std::string& what) {
        why = what;
        ::close(file.release());
        ::unlink(temporary.c_str());
        return false;
    };
    if (!writeAllBytes(file.fd, bytes, why)) return fail(why);
    // EINVAL and EROFS are let through because they mean the file does not support syncing, not
    // that data was lost.
    if (::fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS) return fail(std::strerror(errno));
    // A delayed write error may surface only at close, so it is checked before the rename.
    // Releasing first keeps the destructor from closing the same number twice.
    if (::close(file.release()) != 0) {
        why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // Checked again just before: what appeared at path meanwhile is not replaced.
    if (const std::string problem = outputTargetProblem(path); !problem.empty()) {
        why = problem;
        ::unlink(temporary.c_str());
        return false;
    }
    // The sibling shares path's folder, so the rename swaps the name in one step: a reader opening
    // path finds the old content or the new, not a half-written file.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
