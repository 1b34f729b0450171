#include "runtime/WindowTriggerPoll.h"

#include "catalogue/MacroCatalogue.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "runtime/TriggerHistory.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace quillet::runtime {

namespace {

// Below this the poll would keep a processor busy; a hand-set SearchInterval of 0 or less
// is taken as this.
constexpr int kShortestInterval = 10;

} // namespace

WindowTriggerPoll::WindowTriggerPoll(catalogue::MacroCatalogue& catalogue,
                                     platform::WindowSystem& windows, platform::Dialogs& dialogs,
                                     RunMacro runMacro, ProcessMessages processMessages)
    : m_catalogue(catalogue), m_windows(windows), m_dialogs(dialogs),
      m_runMacro(std::move(runMacro)), m_processMessages(std::move(processMessages)) {
    if (!m_processMessages)
        m_processMessages = [] { QCoreApplication::processEvents(); };
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &WindowTriggerPoll::timer1Timer);
}

void WindowTriggerPoll::start() {
    const int interval =
        m_catalogue.file().readInt(catalogue::sections::Main, catalogue::keys::SearchInterval, 250);
    m_timer.setInterval(std::max(interval, kShortestInterval));
    m_timer.start();
    claimWatch();
}

bool WindowTriggerPoll::claimWatch() {
    if (!m_windows.claimTriggerWatch()) {
        m_watching = false;
        return false;
    }
    if (!m_watching) {
        m_watching = true;
        clearHistories();
    }
    return true;
}

// The histories name windows by identities of the process that wrote them, which mean
// nothing to this one.
void WindowTriggerPoll::clearHistories() {
    auto& file = m_catalogue.file();
    catalogue::ProfileFile::Batch batch(file);
    bool cleared = false;
    const int count = m_catalogue.entries();
    for (int n = 1; n <= count; ++n) {
        if (m_catalogue.readRecord(n, catalogue::keys::FoundHandle, QString()).isEmpty())
            continue; // an empty history is not written again
        m_catalogue.writeRecord(n, catalogue::keys::FoundHandle, QString());
        cleared = true;
    }
    if (cleared)
        batch.commit();
}

void WindowTriggerPoll::readTriggers() {
    auto& file = m_catalogue.file();
    if (m_triggersReads > 0 && file.revision() == m_triggersRevision)
        return;
    m_triggers.clear();
    const int count = m_catalogue.entries();
    for (int n = 1; n <= count; ++n) {
        QString title = m_catalogue.readRecord(n, catalogue::keys::Trigger, QString());
        if (!title.isEmpty())
            m_triggers.append({n, std::move(title)});
    }
    m_triggersRevision = file.revision();
    ++m_triggersReads;
}

void WindowTriggerPoll::timer1Timer() {
    platform::reportErrors(m_dialogs, [this] { poll(); });
}

void WindowTriggerPoll::refreshWindows() {
    if (!m_index.update(m_windows.topLevelWindows()))
        return;
    m_unrecordable.removeIf([this](const std::pair<int, platform::WindowId>& entry) {
        return !m_index.contains(entry.second);
    });
}

void WindowTriggerPoll::allowNestedTicks() {
    if (m_timer.isActive())
        m_timer.start();
}

void WindowTriggerPoll::poll() {
    if (!claimWatch())
        return; // another process of the desktop watches the triggers
    auto& file = m_catalogue.file();
    // The catalogue is looked at once for the reads of a tick; it is closed whenever other
    // code runs (message processing, a macro), so that code sees the file as it is.
    std::optional<catalogue::ProfileFile::Operation> operation(std::in_place, file);
    refreshWindows();
    readTriggers();
    qsizetype i = 0;
    int n = 0;
    std::uint64_t walked = m_triggersReads;
    const auto whileOthersRun = [&](const auto& work) {
        operation.reset();
        work();
        operation.emplace(file);
        refreshWindows();
        readTriggers();
        // Read again meanwhile (here or by a tick handled inside): the walk goes on after
        // record n with the records as they are now.
        if (m_triggersReads != walked) {
            walked = m_triggersReads;
            i = std::upper_bound(m_triggers.cbegin(), m_triggers.cend(), n,
                                 [](int number, const Trigger& t) { return number < t.record; }) -
                m_triggers.cbegin() - 1;
        }
    };
    for (i = 0; i < m_triggers.size(); ++i) {
        n = m_triggers[i].record;
        const QString trigger = m_triggers[i].title; // the list may be read again below
        const platform::WindowId window = m_index.find(trigger);
        if (window == 0)
            continue;
        // A window the record has already fired for is passed over at once. That is every
        // entry of a quiet desktop, so the message pass below is kept for windows that may
        // start something.
        if (historyHolds(m_catalogue.readRecord(n, catalogue::keys::FoundHandle, QString()),
                         window) ||
            m_unrecordable.contains({n, window}))
            continue;
        whileOthersRun([&] {
            allowNestedTicks();
            m_processMessages();
        });
        // Read again: a tick handled during the message pass may have recorded it, or the
        // record may have changed.
        const QString history = m_catalogue.readRecord(n, catalogue::keys::FoundHandle, QString());
        if (historyHolds(history, window) ||
            m_catalogue.readRecord(n, catalogue::keys::Trigger, QString()) != trigger)
            continue;
        if (!m_windows.isWindowVisible(window))
            continue; // nothing recorded: it runs once the window is shown
        QString failure;
        if (!record(n, history, window, failure)) {
            whileOthersRun([&] { showWriteFailure(failure); });
            continue;
        }
        // Recorded before it runs, so that ticks handled during the macro leave it alone.
        whileOthersRun([&] {
            allowNestedTicks();
            m_runMacro(n);
        });
    }
}

bool WindowTriggerPoll::record(int n, const QString& history, platform::WindowId window,
                               QString& failure) {
    const QString updated = historyWith(
        history, window, [this](platform::WindowId known) { return m_index.contains(known); });
    try {
        m_catalogue.writeRecord(n, catalogue::keys::FoundHandle, updated);
    } catch (const RuntimeError& error) {
        m_unrecordable.insert({n, window});
        failure = error.text();
        return false;
    }
    m_writeFailureShown = false;
    return true;
}

// A catalogue that cannot be written fails for every window that appears; the user hears
// of it once, until a write succeeds again, and the macros concerned do not run.
void WindowTriggerPoll::showWriteFailure(const QString& text) {
    if (m_writeFailureShown)
        return;
    m_writeFailureShown = true;
    m_dialogs.showError(text);
}

} // namespace quillet::runtime
