#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace quillet::testing {

// While it lives, file permissions are checked for the user "nobody" when the process
// runs as root (who would pass every check); otherwise nothing changes, the process's own
// user being checked already. Files it creates belong to that user.
class AsOtherUser {
public:
    static constexpr uid_t kNobody = 65534;

    AsOtherUser() : m_root(::geteuid() == 0) {
        if (m_root) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
        }
    }
    ~AsOtherUser() {
        if (m_root) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

    // The owner to give files and folders that the other user must be able to change.
    static uid_t owner() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

private:
    bool m_root;
};

} // namespace quillet::testing
