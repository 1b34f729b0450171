#pragma once

#include "journal/JournalEvent.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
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

} // namespace bench
