#pragma once

#include "runtime/WindowTitleIndex.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <utility>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Dialogs;
}

namespace quillet::runtime {

// The window triggers: at every tick of its timer, every record whose Trigger names a
// window that is present and visible, and that has not fired for that window yet, records
// the window in its FoundHandle and runs.
class WindowTriggerPoll : public QObject {
    Q_OBJECT
public:
    using RunMacro = std::function<void(int n)>;
    using ProcessMessages = std::function<void()>;

    // runMacro runs record n (the dispatcher's processHotKey); processMessages is one pass
    // of message processing, QCoreApplication::processEvents() when left empty.
    WindowTriggerPoll(catalogue::MacroCatalogue& catalogue, platform::WindowSystem& windows,
                      platform::Dialogs& dialogs, RunMacro runMacro,
                      ProcessMessages processMessages = {});

    // The trigger timer. Delays switch it off and on again.
    QTimer& timer() { return m_timer; }

    // Start-up: the interval from Main/SearchInterval, every FoundHandle of records 1 to
    // Entries emptied in one write, the timer on. A failed write is raised, with the timer
    // already running.
    void start();

    // One tick. Errors of a macro it runs end the tick and are shown.
    void timer1Timer();

private:
    void poll();
    void refreshWindows();
    bool record(int n, const QString& history, platform::WindowId window, QString& failure);
    void showWriteFailure(const QString& text);
    // A QTimer does not fire again while its own handler runs; restarting it lets the ticks
    // that arrive while a macro runs be handled inside it.
    void allowNestedTicks();

    catalogue::MacroCatalogue& m_catalogue;
    platform::WindowSystem& m_windows;
    platform::Dialogs& m_dialogs;
    RunMacro m_runMacro;
    ProcessMessages m_processMessages;
    QTimer m_timer;
    WindowTitleIndex m_index;
    // (record, window) pairs whose FoundHandle could not be written: they are not tried
    // again, so an unwritable catalogue does not make every tick fail.
    QSet<std::pair<int, platform::WindowId>> m_unrecordable;
    bool m_writeFailureShown = false;
};

} // namespace quillet::runtime
