#pragma once

#include "journal/JournalEvent.h"
#include "journal/QueuedJournal.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillet::platform {
class JournalControl;
}

// What the playback benchmarks measure of a journal player: a journal of 200 key presses
// at its recorded timing, played into a terminal whose program notes the monotonic clock
// as each byte arrives, and how far the gaps between the presses were from the recorded
// gaps (median, 90th percentile and largest error per event, and the drift over the
// whole), as the terminal received them and as the player sent them; then the same
// journal at high speed, and how long until the last key arrived.
namespace bench {

// The clock the terminal's program notes, in ns.
qint64 monotonicNs();

// The journal, with gaps of 2 to 60 ms, as typing and short pauses make them; the same
// every run.
quillet::journal::Journal keyPressJournal();

// A terminal showing the program that notes each byte's arrival in file (sh text for the
// terminal's shell), once the desktop shows it focused; ended with the object.
using TimingTerminal =
    std::function<std::shared_ptr<void>(const QString& title, const QString& script)>;

// Plays the journal at both speeds through control into terminals that open makes, and
// prints the figures; sent holds the times at which the player sent the presses (the
// caller's player adds to it).
void playAndPrint(quillet::platform::JournalControl& control, std::vector<qint64>& sent,
                  const TimingTerminal& open);

// A back end's player that notes when it sends each key press.
template <class Player> class TimedPlayer : public Player {
public:
    using Player::Player;
    std::vector<qint64> sent;

protected:
    void deliverKey(int keycode, bool down) override {
        if (down)
            sent.push_back(monotonicNs());
        Player::deliverKey(keycode, down);
    }
};

// A journal control that plays with a TimedPlayer made of the arguments.
template <class Player> class TimedJournal : public quillet::journal::QueuedJournal {
public:
    template <class... Arguments>
    explicit TimedJournal(Arguments&&... arguments)
        : m_player(std::forward<Arguments>(arguments)...) {}
    void startRecording() override {}
    void stopRecording() override {}
    std::vector<qint64>& sent() { return m_player.sent; }

protected:
    quillet::journal::JournalPlayer* player(QString*) override { return &m_player; }

private:
    TimedPlayer<Player> m_player;
};

} // namespace bench
