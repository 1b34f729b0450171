#pragma once

#include "runtime/WindowTitleIndex.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <cstdint>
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

    // Start-up: the interval from Main/SearchInterval and the timer on. Then, when this
    // process takes the desktop's trigger watch, every FoundHandle of records 1 to Entries
    // is emptied in one write; a failed write is raised, with the timer already running.
    // A process refused the watch polls nothing and writes nothing until the holder has
    // ended; it then takes the watch over at a tick and starts as a new holder does.
    void start();

    // One tick. Errors of a macro it runs end the tick and are shown.
    void timer1Timer();

private:
    struct Trigger {
        int record;
        QString title;
    };

    void poll();
    bool claimWatch();
    void clearHistories();
    // The records with a trigger, read again only when the catalogue has changed.
    void readTriggers();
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
    bool m_watching = false;
    QList<Trigger> m_triggers;            // ascending record numbers
    std::uint64_t m_triggersRevision = 0; // the catalogue's revision they were read at
    std::uint64_t m_triggersReads = 0;    // how often they were read
};

} // namespace quillet::runtime
