/*
 * Reads and writes files with plain POSIX calls. replaceFile writes a hidden temporary file beside
 * the target, syncs it, checks its size and renames it over the target, so readers see either the
 * old or the whole new content. readRegularFile reads only regular files, up to a size limit, even
 * if the file grows while it is read. makePrivateFolder creates each missing level of a path with
 * owner-only access. Descriptor closes what they open on every return path.
 */
#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::platform {

namespace {

// The system's message for an errno value, in the local encoding.
QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor once; close() reports late write errors of some file systems.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // The descriptor is marked closed before close() runs, so the destructor never closes it
    // again, even when close fails.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Writes the whole buffer despite short writes and retries calls interrupted by a signal. On
// failure errno tells why.
bool writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A write that takes nothing would loop forever, so it is turned into a no-space
            // error.
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The file a path stands for: a symbolic link is followed, so that saving replaces the
// file it points at and the link stays.
QByteArray targetOf(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        // A dangling link has no canonical path, so the link's own path is replaced.
        if (!target.isEmpty())
            return QFile::encodeName(target);
    }
    return QFile::encodeName(path);
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<WriteFailure> replaceFile(const QString& path, QByteArrayView bytes,
                                        mode_t newFileMode) {
    const QByteArray target = targetOf(path);
    const qsizetype slash = target.lastIndexOf('/');
    // /a/b.txt splits into /a and b.txt; /b.txt into / and b.txt; a bare b.txt into . and b.txt.
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
    const QByteArray base = target.mid(slash + 1);

    mode_t mode = newFileMode;
    struct stat existing {};
    // An existing file keeps its permission bits. newFileMode applies only to a new file.
    if (::stat(target.constData(), &existing) == 0)
        mode = existing.st_mode & 07777;

    // Hidden, in the same folder (a rename within one file system is atomic), and unique.
    QByteArray temporary = folder + "/." + base + ".XXXXXX";
    // mkstemp fills in the six X's in place and creates the file exclusively.
    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) {
        const int error = errno;
        // The flag is set for EACCES, EROFS and EPERM, when the folder cannot be written at all.
        return WriteFailure{systemReason(error),
                            error == EACCES || error == EROFS || error == EPERM};
    }
    const auto fail = [&] {
        // errno is saved before unlink can change it. The temporary file is removed, and the
        // target stays untouched.
        const int error = errno;
        ::unlink(temporary.constData());
        return WriteFailure{systemReason(error)};
    };
    // Mode, content and fsync come in that order, so the file is complete on disk before it can
    // take the target's name.
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0)
        return fail();
    struct stat written {};
    if (::fstat(fd.get(), &written) != 0)
        return fail();
    // The size on disk must match what was written, or the write counts as an input/output error.
    if (written.st_size != bytes.size()) {
        errno = EIO;
        return fail();
    }
    // Close errors count as failures, since some file systems report late write errors only there.
    // The temporary file is closed before the rename.
    if (!fd.close() || ::rename(temporary.constData(), target.constData()) != 0)
        return fail();
    // The folder is synced so that the rename itself lasts. A failure here is not reported.
    syncFolder(folder);
    return std::nullopt;
}

FileRead readRegularFile(const QString& path, qsizetype maxSize) {
    FileRead result;
    // Non-blocking, so that opening a named pipe returns at once; it is refused below.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // missing is set only when the file does not exist. Every other failure just carries a
        // reason.
        result.missing = errno == ENOENT;
        result.reason = systemReason(errno);
        return result;
    }
    struct stat& info = result.info;
    if (::fstat(fd.get(), &info) != 0) {
        result.reason = systemReason(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.reason = QStringLiteral("it is not a regular file");
        return result;
    }
    // A file already over the limit is refused before any read.
    if (info.st_size > maxSize) {
        result.reason = QStringLiteral("it is larger than %1 bytes").arg(maxSize);
        return result;
    }
    // The buffer starts at the size stat reported and is later cut to what was actually read.
    QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    // The size may change while we read: read until the end, never beyond maxSize.
    for (;;) {
        // A full buffer grows by 4096 bytes up to maxSize + 1. Filling that extra byte proves the
        // file is over the limit. With maxSize 10000 and a 9000-byte file, the buffer grows to
        // 10001 and the next read returns 0.
        if (filled == bytes.size()) {
            if (bytes.size() > maxSize) {
                result.reason = QStringLiteral("it is larger than %1 bytes").arg(maxSize);
                return result;
            }
            bytes.resize(std::min<qsizetype>(maxSize + 1, bytes.size() + 4096));
        }
        const ssize_t got =
            ::read(fd.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.reason = systemReason(errno);
            return result;
        }
        if (got == 0)
            break;
        filled += got;
    }
    // The buffer is cut back to the bytes actually read, whether the file shrank or the growth
    // step overshot.
    bytes.truncate(filled);
    result.bytes = std::move(bytes);
    return result;
}

bool makePrivateFolder(const QString& path) {
    // The path is made absolute and cleaned, so each level can be found by its slashes.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // The search starts after the leading slash. /home/u/x is checked as /home, /home/u and
    // /home/u/x; the root itself never is.
    qsizetype next = 1;
    for (;;) {
        const qsizetype slash = clean.indexOf(u'/', next);
        const QString part = slash < 0 ? clean : clean.left(slash);
        const QByteArray native = QFile::encodeName(part);
        struct stat info {};
        if (::stat(native.constData(), &info) != 0) {
            // Only the levels created here get mode 0700; existing folders keep theirs. EEXIST is
            // accepted in case another process makes the folder first.
            if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
                return false;
        } else if (!S_ISDIR(info.st_mode)) {
            // A path level that exists but is not a folder ends the walk with ENOTDIR.
            errno = ENOTDIR;
            return false;
        }
        if (slash < 0)
            return true;
        next = slash + 1;
    }
}

} // namespace quillet::platform
