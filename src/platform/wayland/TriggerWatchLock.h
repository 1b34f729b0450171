#pragma once

#include <QString>

namespace quillet::platform {

// The trigger watch of a Wayland session (see WindowSystem::claimTriggerWatch): a lock on a
// file of the session's runtime folder, named after the Wayland display, which the system
// frees when the process ends, however it ends.
class TriggerWatchLock {
public:
    TriggerWatchLock() = default;
    ~TriggerWatchLock();
    TriggerWatchLock(const TriggerWatchLock&) = delete;
    TriggerWatchLock& operator=(const TriggerWatchLock&) = delete;

    // Whether this process holds the watch, taking it when it is free.
    bool claim();

    // The file whose lock is the trigger watch of this session.
    static QString file();

private:
    bool m_watching = false;
    int m_file = -1; // locked while this process holds the watch
};

} // namespace quillet::platform
