// Single-instance lock: a private directory under the temporary directory and an fcntl write lock.
#include "app/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const InstanceLock::lockFileName = "d0937671-bfd5-4f1b-a90f-5d9ee3518888";

namespace {

std::string describe(const std::filesystem::path &path, const char *what, int code) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(code);
}

// The temporary directory is shared with every user: a directory we did not
// make ourselves, or a link planted in its place, must never be used.
bool ensurePrivateDirectory(const std::filesystem::path &path, std::string &error) {
    if (mkdir(path.c_str(), 0700) == 0)
        return true;
    if (errno != EEXIST) {
        error = describe(path, "cannot create lock directory", errno);
        return false;
    }
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        error = describe(path, "cannot inspect lock directory", errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        error = "lock directory " + path.string() + " is not a directory (or is a symbolic link)";
        return false;
    }
    if (status.st_uid != getuid()) {
        error = "lock directory " + path.string() + " belongs to another user";
        return false;
    }
    if ((status.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0) {
        error = describe(path, "cannot restrict lock directory", errno);
        return false;
    }
    return true;
}

} // namespace

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Outcome InstanceLock::acquire(const std::filesystem::path &lockDirectory,
                                            std::string &error) {
    release();
    std::error_code ignored;
    std::filesystem::create_directories(lockDirectory.parent_path().parent_path(), ignored);
    if (!ensurePrivateDirectory(lockDirectory.parent_path(), error) ||
        !ensurePrivateDirectory(lockDirectory, error))
        return Outcome::Failed;

    // Never truncate and never follow a link: the lock file's content is
    // irrelevant and a planted link must not make us touch another file.
    const std::filesystem::path file = lockDirectory / lockFileName;
    m_descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_descriptor < 0) {
        error = describe(file, "cannot open lock file", errno);
        return Outcome::Failed;
    }

    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    if (fcntl(m_descriptor, F_SETLK, &whole) == 0)
        return Outcome::Acquired;

    const int code = errno;
    close(m_descriptor);
    m_descriptor = -1;
    if (code == EAGAIN || code == EACCES)
        return Outcome::HeldElsewhere;
    error = describe(file, "cannot lock", code);
    return Outcome::Failed;
}

void InstanceLock::release() {
    if (m_descriptor < 0)
        return;
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    fcntl(m_descriptor, F_SETLK, &whole);
    close(m_descriptor);
    m_descriptor = -1;
}
