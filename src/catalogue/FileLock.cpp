#include "catalogue/FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace quillet::catalogue {

FileLock::FileLock(const QString& lockPath) : m_path(QFile::encodeName(lockPath)) {}

FileLock::~FileLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileLock::acquire() {
    if (m_depth > 0) {
        ++m_depth;
        return true;
    }
    m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) { // nobody can create it, so nobody else holds it either
        m_depth = 1;
        return true;
    }
    // Holders keep it for one read-modify-write of a small file: milliseconds, more on a
    // busy disk. Waiting without end would hang this program on a stopped one.
    constexpr int kTries = 20000;
    constexpr timespec kPause{0, 1'000'000};
    for (int i = 0; i < kTries; ++i) {
        // A file system without locks cannot coordinate anyone: go on unlocked.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) {
            m_depth = 1;
            return true;
        }
        ::nanosleep(&kPause, nullptr);
    }
    ::close(m_fd);
    m_fd = -1;
    return false;
}

void FileLock::release() {
    if (m_depth == 0 || --m_depth > 0)
        return;
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor gives the lock back
        m_fd = -1;
    }
}

} // namespace quillet::catalogue
