#pragma once

#include "journal/JournalEvent.h"
#include "journal/JournalFormat.h"
#include "platform/JournalControl.h"
#include "support/XKeyCodes.h"

#include <QByteArray>
#include <QPoint>
#include <QSignalSpy>
#include <QSize>
#include <QTest>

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

// The rows of a test that plays clickAndTypeJournal() on a 1280x1024 desktop whose left
// and right halves are two windows: the click goes into the one that does not have the
// focus ("intoLeft": the left one).
inline void addClickAndTypeRows() {
    QTest::addColumn<bool>("hiSpeed");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<bool>("intoLeft");

    QTest::newRow("recorded timing") << false << QSize(1280, 1024) << QPoint(960, 512) << false;
    QTest::newRow("high speed") << true << QSize(1280, 1024) << QPoint(320, 512) << true;
    // The same share of the screen: the right half.
    QTest::newRow("recorded on a larger screen")
        << false << QSize(2560, 2048) << QPoint(1920, 1024) << false;
}

// Writes journal to path and plays it on control until it has finished; empty when it
// ended neither cancelled nor failed, else what went wrong.
inline QString playToItsEnd(platform::JournalControl& control, const QString& path,
                            const journal::Journal& journal, bool hiSpeed) {
    QString error;
    if (!journal::writeJournalFile(path, journal, &error))
        return error;
    QSignalSpy finished(&control, &platform::JournalControl::finished);
    QSignalSpy failed(&control, &platform::JournalControl::failed);
    control.setPlayBackFileName(path);
    control.setHiSpeedPlayBack(hiSpeed);
    control.playBack();
    if (!finished.wait(30000))
        return QStringLiteral("the playback did not finish");
    if (!failed.isEmpty())
        return failed[0][0].toString();
    if (finished[0][0].toBool())
        return QStringLiteral("the playback was cancelled");
    return {};
}

} // namespace quillet::testing
