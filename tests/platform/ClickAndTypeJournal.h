#pragma once

#include "journal/JournalEvent.h"
#include "support/XKeyCodes.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>

namespace quillet::testing {

// What clickAndTypeJournal() types.
inline const QByteArray kClickAndTypeTyped = "Hi 42";

// A journal recorded on a screen of that size: a click at click, then "Hi 42" typed with
// Shift held for the H. For a high-speed playback the gap before the typing is ten
// minutes, which would outlast the test if it were kept.
inline journal::Journal clickAndTypeJournal(QSize screen, QPoint click, bool hiSpeed) {
    using journal::InputKind;
    using namespace xkeys;
    journal::Journal journal;
    journal.screenWidth = screen.width();
    journal.screenHeight = screen.height();
    journal.events = {{InputKind::Motion, 20, 0, click.x(), click.y()},
                      {InputKind::ButtonDown, 20, 1, 0, 0},
                      {InputKind::ButtonUp, 20, 1, 0, 0},
                      {InputKind::KeyDown, hiSpeed ? 600'000u : 30u, kShift, 0, 0}};
    auto press = [&journal](int code) {
        journal.events.push_back({InputKind::KeyDown, 12, code, 0, 0});
        journal.events.push_back({InputKind::KeyUp, 6, code, 0, 0});
    };
    press(kH);
    journal.events.push_back({InputKind::KeyUp, 10, kShift, 0, 0});
    for (const int code : {kI, kSpace, k4, k2})
        press(code);
    return journal;
}

} // namespace quillet::testing
