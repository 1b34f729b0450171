#pragma once

#include <QByteArray>
#include <QString>

namespace quillet::catalogue {

// An exclusive lock between processes, held on a lock file (created when missing, mode
// 0600) and given back by the system when the process ends. Taking it again while it is
// held counts, so nested users of one FileLock do not wait for themselves.
class FileLock {
public:
    explicit FileLock(const QString& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits up to about 20 seconds for the lock. True when it is held now, and also when the
    // lock file cannot be opened at all (a read-only folder, where no process can write
    // anyway) or cannot be locked (a file system without locks). False when another
    // process kept it for the whole wait.
    bool acquire();
    void release();

    // Gives back, at the end of a scope, a lock taken with acquire().
    class Release {
    public:
        explicit Release(FileLock& lock) : m_lock(lock) {}
        ~Release() { m_lock.release(); }
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;

    private:
        FileLock& m_lock;
    };

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_depth = 0;
};

} // namespace quillet::catalogue
