#pragma once

#include <csignal>
#include <sys/resource.h>

namespace quillet::testing {

// While it lives, every write of this process to a regular file fails (the file size limit
// is 0), also for root, whom file permissions would not stop. Reading is unaffected.
class FileWritesFail {
public:
    FileWritesFail() {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN); // fail the write instead of dying
        rlimit lowered = m_saved;
        lowered.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileWritesFail() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileWritesFail(const FileWritesFail&) = delete;
    FileWritesFail& operator=(const FileWritesFail&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace quillet::testing
