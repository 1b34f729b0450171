#pragma once

#include <QString>

class QTimer;

namespace quillet::platform {
class Shell;
class WindowSystem;
} // namespace quillet::platform

namespace quillet::runtime {

class EventClock;

// The script commands that wait or deal with other programs' windows.
class ScriptWaits {
public:
    enum class Unit { Seconds, Minutes };

    // triggerTimer: the window-trigger poll, kept off while a delay runs.
    ScriptWaits(EventClock& clock, platform::WindowSystem& windows, platform::Shell& shell,
                QTimer& triggerTimer);

    // Waits count seconds or minutes while handling events; a count of 0 or less makes one
    // event pass. Each delay ends after its own length, also when delays nest.
    void delay(int count, Unit unit);
    // Searches for a window with the title once a second, at most count seconds (or
    // count minutes) long, handling events in between; ends at once when it is found.
    void waitForWindow(const QString& title, Unit unit, int count);
    // Brings the window titled exactly title, if there is one, to the foreground.
    void focus(const QString& title);
    // Starts a program or opens a document; the result is not examined.
    void execute(const QString& command, const QString& parameters, const QString& folder);

private:
    EventClock& m_clock;
    platform::WindowSystem& m_windows;
    platform::Shell& m_shell;
    QTimer& m_triggerTimer;
    int m_runningDelays = 0;
};

} // namespace quillet::runtime
