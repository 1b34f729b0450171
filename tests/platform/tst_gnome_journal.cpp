/*
 * Plays journals through the GNOME desktop backend against two witness windows on the shell's left
 * and right halves, and checks the outcome from outside: the bytes each witness received, the
 * shell's focus and pointer, and the ScreenCast and RemoteDesktop sessions mutter lists over
 * D-Bus. initTestCase opens the desktop and both witnesses once for the whole run. Each test
 * writes its journal to a numbered file in the shared temporary folder, starts it through play()
 * and waits on finished() and failed(). The witnesses keep their history across tests, so each
 * test compares only the bytes received after its own start.
 */
#include "ClickAndTypeJournal.h"
#include "journal/JournalFormat.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/GnomeRemoteDesktop.h"
#include "support/GnomeTestDesk.h"
#include "support/XKeyCodes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;
using journal::InputKind;
using journal::JournalEvent;

namespace {

using namespace testing::xkeys;

// The shell's monitor is 1280x1024 (scripts/with-gnome); the witnesses take its halves,
// below the top bar.
const QString kLeft = QStringLiteral("Journal Left");
const QString kRight = QStringLiteral("Journal Right");
// Rectangles as x, y, width and height; the click rows of addClickAndTypeRows land inside them,
// (320, 512) in the left half and (960, 512) in the right.
const QRect kLeftHalf(0, 100, 640, 800);
const QRect kRightHalf(640, 100, 640, 800);

// Each code becomes a KeyDown after gapMs and a KeyUp 6 ms later; e.g. two codes with gapMs 20
// give down 20, up 6, down 20, up 6.
std::vector<JournalEvent> typing(const std::vector<int>& codes, std::uint32_t gapMs) {
    std::vector<JournalEvent> events;
    for (const int code : codes) {
        events.push_back({InputKind::KeyDown, gapMs, code, 0, 0});
        events.push_back({InputKind::KeyUp, 6, code, 0, 0});
    }
    return events;
}

// The sessions a service of mutter has now, by their object names.
QStringList sessionsOf(const QString& service) {
    // E.g. org.gnome.Mutter.ScreenCast gives /org/gnome/Mutter/ScreenCast/Session, whose child
    // nodes are the sessions.
    const QString path = u'/' + QString(service).replace(u'.', u'/') + QStringLiteral("/Session");
    const QDBusReply<QString> xml =
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
            QStringLiteral("Introspect")));
    QStringList names;
    static const QRegularExpression node(QStringLiteral("<node name=\"([^\"]+)\""));
    // A failed call is read as an empty reply, so it yields no sessions rather than an error.
    for (const auto& match : node.globalMatch(xml.isValid() ? xml.value() : QString()))
        names << match.captured(1);
    return names;
}

QStringList screenCasts() {
    return sessionsOf(QStringLiteral("org.gnome.Mutter.ScreenCast"));
}

// mutter finds PipeWire by its socket in the session's runtime folder; while this lives the
// socket is under another name, as if PipeWire did not run.
class PipeWireHidden {
public:
    // The socket is looked for in XDG_RUNTIME_DIR; if the rename fails, hidden() reports false.
    PipeWireHidden()
        : m_socket(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("pipewire-0")) {
        m_hidden = QFile::rename(m_socket, m_socket + QStringLiteral(".hidden"));
    }
    ~PipeWireHidden() {
        // Only a socket this object renamed is put back.
        if (m_hidden)
            QFile::rename(m_socket + QStringLiteral(".hidden"), m_socket);
    }
    bool hidden() const { return m_hidden; }

private:
    QString m_socket;
    bool m_hidden = false;
};

} // namespace

// Journals recorded on X11 played on GNOME: a click moves the focus to the window under
// the pointer, and the keys that follow reach that window alone; the user's Esc cancels.
class GnomeJournalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clicksIntoTheOtherWindowAndTypesThere_data();
    void clicksIntoTheOtherWindowAndTypesThere();
    void motionsLandOnTheirShareOfTheScreen_data();
    void motionsLandOnTheirShareOfTheScreen();
    void screenIsSharedOnlyWhileJournalsPlay();
    void usersEscapeCancelsAndLetsGoOfHeldKeys();
    void journalsOwnEscapeIsPlayed();
    void withoutPipeWireOnlyTheMouseFails();
    void endedSessionFailsThePlaybackAndTheNextOneOpensAnother();

private:
    QString write(const journal::Journal& journal);
    // Plays the file; the arguments of each finished() and failed().
    void play(const QString& path, bool hiSpeed);
    const testing::WestonWitness& focusWitness(bool left);

    // Holds every journal file and the witnesses' output files for the whole run.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::GnomeDesktop> m_desktop;
    std::unique_ptr<testing::WestonWitness> m_left;
    std::unique_ptr<testing::WestonWitness> m_right;
    // Numbers the journal files so each playback gets a new name.
    int m_files = 0;
};

// Without a reachable GNOME session the whole test case is skipped. Otherwise it waits up to ten
// seconds for the shell's extension, opens each witness and waits until it has the focus, then
// moves both to their halves.
void GnomeJournalTest::initTestCase() {
    if (!platform::wayland::GnomeRemoteDesktop::reachable())
        QSKIP("no GNOME session: run under scripts/with-gnome");
    QString error;
    m_desktop = platform::GnomeDesktop::open(&error);
    QVERIFY2(m_desktop, qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->extension().available(), 10000);
    m_left =
        std::make_unique<testing::WestonWitness>(kLeft, m_dir.filePath(QStringLiteral("left")));
    QVERIFY(testing::waitUntilFocused(*m_left));
    m_right =
        std::make_unique<testing::WestonWitness>(kRight, m_dir.filePath(QStringLiteral("right")));
    QVERIFY(testing::waitUntilFocused(*m_right));
    QVERIFY(testing::gnomePlace(kLeft, kLeftHalf));
    QVERIFY(testing::gnomePlace(kRight, kRightHalf));
}

void GnomeJournalTest::cleanupTestCase() {
    m_left.reset();
    m_right.reset();
    m_desktop.reset();
}

QString GnomeJournalTest::write(const journal::Journal& journal) {
    // ++m_files gives journal-1.dat, journal-2.dat and so on, never reusing a name in the run; a
    // failed write stops the whole run.
    const QString path = m_dir.filePath(QStringLiteral("journal-%1.dat").arg(++m_files));
    QString error;
    if (!journal::writeJournalFile(path, journal, &error))
        qFatal("%s", qPrintable(error));
    return path;
}

// Only starts the playback: callers attach their spies first, and two calls in a row queue two
// journals, which screenIsSharedOnlyWhileJournalsPlay relies on.
void GnomeJournalTest::play(const QString& path, bool hiSpeed) {
    platform::JournalControl& control = m_desktop->journal();
    control.setPlayBackFileName(path);
    control.setHiSpeedPlayBack(hiSpeed);
    control.playBack();
}

// Gives the chosen witness the focus through the shell and returns it, so the test can read its
// bytes.
const testing::WestonWitness& GnomeJournalTest::focusWitness(bool left) {
    const testing::WestonWitness& witness = left ? *m_left : *m_right;
    testing::gnomeFocus(witness.title());
    return witness;
}

void GnomeJournalTest::clicksIntoTheOtherWindowAndTypesThere_data() {
    testing::addClickAndTypeRows();
}

void GnomeJournalTest::clicksIntoTheOtherWindowAndTypesThere() {
    QFETCH(bool, hiSpeed);
    QFETCH(QSize, screen);
    QFETCH(QPoint, click);
    QFETCH(bool, intoLeft);
    // The target is the witness that lacks the focus; the other one gets it before the playback.
    const testing::WestonWitness& target = intoLeft ? *m_left : *m_right;
    const testing::WestonWitness& other = focusWitness(!intoLeft);
    QCOMPARE(testing::gnomeFocusedTitle(), other.title());
    const QByteArray targetBefore = target.received();
    const QByteArray otherBefore = other.received();

    // playToItsEnd writes the file itself, so the path is numbered here as write() would number
    // it.
    const QString failure = testing::playToItsEnd(
        m_desktop->journal(), m_dir.filePath(QStringLiteral("journal-%1.dat").arg(++m_files)),
        testing::clickAndTypeJournal(screen, click, hiSpeed), hiSpeed);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QTRY_COMPARE_WITH_TIMEOUT(target.received().mid(targetBefore.size()),
                              testing::kClickAndTypeTyped, 10000);
    // The click itself moved the shell's focus to the target.
    QCOMPARE(testing::gnomeFocusedTitle(), target.title());
    QCOMPARE(other.received(), otherBefore);
    // The Shift held for the H must have gone up with the journal's own KeyUp.
    QVERIFY(!m_desktop->keyboard().anyKeyDown());
}

void GnomeJournalTest::motionsLandOnTheirShareOfTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("recorded");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("origin") << QSize(1280, 1024) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("last pixel") << QSize(1280, 1024) << QPoint(1279, 1023) << QPoint(1279, 1023);
    // A recorded position off the screen lands on the last pixel.
    QTest::newRow("off the recorded screen")
        << QSize(1280, 1024) << QPoint(4000, 3000) << QPoint(1279, 1023);
    // Positions keep their share of the screen: 160 of 640 is a quarter, so 320 of 1280; 384 of
    // 512 is three quarters, so 768 of 1024.
    QTest::newRow("recorded on a smaller screen")
        << QSize(640, 512) << QPoint(160, 384) << QPoint(320, 768);
    // 1000 of 2560 and 2000 of 2048 both scale by one half, to 500 and 1000.
    QTest::newRow("recorded on a larger screen")
        << QSize(2560, 2048) << QPoint(1000, 2000) << QPoint(500, 1000);
}

void GnomeJournalTest::motionsLandOnTheirShareOfTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, recorded);
    QFETCH(QPoint, expected);
    journal::Journal journal;
    journal.screenWidth = screen.width();
    journal.screenHeight = screen.height();
    // The first motion puts the pointer somewhere other than expected, so reaching expected shows
    // the second motion was played.
    journal.events = {{InputKind::Motion, 0, 0, 600, 600},
                      {InputKind::Motion, 10, 0, recorded.x(), recorded.y()}};
    platform::JournalControl& control = m_desktop->journal();
    QSignalSpy finished(&control, &platform::JournalControl::finished);
    play(write(journal), true);
    QVERIFY(finished.wait(10000));
    // The shell may learn of the last motion a moment after the playback has ended.
    QTRY_COMPARE_WITH_TIMEOUT(testing::gnomePointer(), expected, 5000);
}

// The shell shows the screen as shared while a screen cast runs: the one the mouse needs
// serves every journal of a queue and ends with it.
void GnomeJournalTest::screenIsSharedOnlyWhileJournalsPlay() {
    // Starts only once no earlier screen cast is left.
    QTRY_VERIFY_WITH_TIMEOUT(screenCasts().isEmpty(), 10000);
    journal::Journal journal;
    journal.screenWidth = 1280;
    journal.screenHeight = 1024;
    journal.events = {{InputKind::Motion, 0, 0, 320, 512}, {InputKind::Motion, 50, 0, 330, 512}};

    platform::JournalControl& control = m_desktop->journal();
    QList<QStringList> castsAtEachEnd;
    QObject watch;
    // Samples the cast sessions as each finished() is emitted.
    connect(&control, &platform::JournalControl::finished, &watch,
            [&castsAtEachEnd] { castsAtEachEnd << screenCasts(); });
    QSignalSpy finished(&control, &platform::JournalControl::finished);
    const QString path = write(journal);
    // Queues the same journal twice, first at recorded timing, then at high speed.
    play(path, false);
    play(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
    QCOMPARE(castsAtEachEnd.size(), 2);
    // One cast when the first ends and the same one when the second ends: the cast is kept across
    // the queue, not reopened.
    QCOMPARE(castsAtEachEnd[0].size(), 1);
    QCOMPARE(castsAtEachEnd[1], castsAtEachEnd[0]);
    QTRY_VERIFY_WITH_TIMEOUT(screenCasts().isEmpty(), 10000);
}

// The user's Esc ends the playback at once; the Shift it held goes up, and the Esc
// reaches no window.
void GnomeJournalTest::usersEscapeCancelsAndLetsGoOfHeldKeys() {
    const testing::WestonWitness& witness = focusWitness(true);
    const QByteArray before = witness.received();
    journal::Journal journal;
    journal.screenWidth = 1280;
    journal.screenHeight = 1024;
    // Shift goes down with no KeyUp, then 40 presses of A come 250 ms apart, about ten seconds in
    // all, so Shift is still held when the Esc comes.
    journal.events = {{InputKind::KeyDown, 0, kShift, 0, 0}};
    for (const JournalEvent& event : typing(std::vector<int>(40, kA), 250))
        journal.events.push_back(event);

    platform::JournalControl& control = m_desktop->journal();
    QSignalSpy finished(&control, &platform::JournalControl::finished);
    QSignalSpy failed(&control, &platform::JournalControl::failed);
    play(write(journal), false);
    // Waits for at least one A, so the Esc arrives in the middle of the playback.
    QTRY_VERIFY_WITH_TIMEOUT(witness.received().size() > before.size(), 10000);
    QVERIFY(m_desktop->journal().cancellable());

    // The user's own keyboard: a session of its own.
    QString error;
    auto user = platform::wayland::GnomeRemoteDesktop::open(&error);
    QVERIFY2(user, qPrintable(error));
    constexpr unsigned kEvdevEscape = 1;
    user->keycode(kEvdevEscape, true);
    user->keycode(kEvdevEscape, false);
    user->sync();
    QVERIFY(finished.wait(10000));
    // true marks a cancelled playback, as playToItsEnd reads it.
    QCOMPARE(finished[0][0].toBool(), true);
    QCOMPARE(failed.count(), 0);
    QVERIFY(!m_desktop->journal().cancellable());

    const QByteArray typed = witness.received().mid(before.size());
    // Fewer than 40 letters arrived, all capital since Shift was held; an Esc reaching the window
    // would have shown as another byte.
    QVERIFY2(typed.size() < 40, typed.constData());
    QCOMPARE(typed, QByteArray(typed.size(), 'A'));
    QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->keyboard().anyKeyDown(), 5000);
    // Keys typed after it are plain again and reach the window.
    platform::Keyboard& keyboard = m_desktop->keyboard();
    const auto a = static_cast<std::uint8_t>(keyboard.keyForCharacter(U'a'));
    keyboard.sendKeyEvent(a, 0, 0);
    keyboard.sendKeyEvent(a, 0, platform::KeyEventKeyUp);
    // Reads from past the A's, so only this key counts; a Shift still held would have made it an
    // A.
    QTRY_COMPARE_WITH_TIMEOUT(witness.received().mid(before.size() + typed.size()), QByteArray("a"),
                              5000);
}

// An Esc the journal holds goes to the window like any key and does not cancel.
void GnomeJournalTest::journalsOwnEscapeIsPlayed() {
    const testing::WestonWitness& witness = focusWitness(false);
    const QByteArray before = witness.received();
    journal::Journal journal;
    journal.screenWidth = 1280;
    journal.screenHeight = 1024;
    // Each Esc lies between letters, so the bytes show it was typed in order like any key.
    journal.events = typing({kA, kEscape, kB, kEscape, kC}, 20);

    platform::JournalControl& control = m_desktop->journal();
    QSignalSpy finished(&control, &platform::JournalControl::finished);
    play(write(journal), true);
    QVERIFY(finished.wait(10000));
    // false: the journal ran to its end, not cancelled by its own Esc.
    QCOMPARE(finished[0][0].toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(witness.received().mid(before.size()),
                              QByteArray("a\x1b"
                                         "b\x1b"
                                         "c"),
                              5000);
}

// Without PipeWire mutter moves no pointer: a journal that uses the mouse fails with a
// message that says what is missing, and one of keys alone still plays.
void GnomeJournalTest::withoutPipeWireOnlyTheMouseFails() {
    QTRY_VERIFY_WITH_TIMEOUT(screenCasts().isEmpty(), 10000);
    const testing::WestonWitness& witness = focusWitness(true);
    const QByteArray before = witness.received();
    // Lives to the end of the test, so both playbacks run without the socket.
    PipeWireHidden hidden;
    QVERIFY(hidden.hidden());

    journal::Journal mouse;
    mouse.screenWidth = 1280;
    mouse.screenHeight = 1024;
    mouse.events = {{InputKind::Motion, 0, 0, 960, 512},
                    {InputKind::ButtonDown, 10, 1, 0, 0},
                    {InputKind::ButtonUp, 10, 1, 0, 0}};
    // Copies the screen size; only the events are replaced, by two key presses.
    journal::Journal keys = mouse;
    keys.events = typing({kB, kC}, 10);

    platform::JournalControl& control = m_desktop->journal();
    QSignalSpy finished(&control, &platform::JournalControl::finished);
    QSignalSpy failed(&control, &platform::JournalControl::failed);
    const QString mousePath = write(mouse);
    play(mousePath, true);
    // Queued behind the mouse journal, it must still play after that one fails.
    play(write(keys), true);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    QCOMPARE(failed.count(), 1);
    const QString message = failed[0][0].toString();
    // The path in the message uses native separators.
    QVERIFY2(message.startsWith(QStringLiteral("The journal file \"%1\" cannot be played: ")
                                    .arg(QDir::toNativeSeparators(mousePath))),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("PipeWire")), qPrintable(message));
    // Neither run counts as cancelled; the first one's failure is told only through failed().
    QCOMPARE(finished[0][0].toBool(), false);
    QCOMPARE(finished[1][0].toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(witness.received().mid(before.size()), QByteArray("bc"), 5000);
    // The failed mouse journal did not move the focus from the witness.
    QCOMPARE(testing::gnomeFocusedTitle(), witness.title());
}

// GNOME may end the pointer's session in the middle of a playback: the playback fails
// with a message saying so, and the next journal that uses the mouse gets a new session.
void GnomeJournalTest::endedSessionFailsThePlaybackAndTheNextOneOpensAnother() {
    QTRY_VERIFY_WITH_TIMEOUT(screenCasts().isEmpty(), 10000);
    const QString remoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    const QStringList before = sessionsOf(remoteDesktop);
    journal::Journal journal;
    journal.screenWidth = 1280;
    journal.screenHeight = 1024;
    // 100 motions 100 ms apart, about ten seconds, long enough to stop its session midway.
    for (int i = 0; i < 100; ++i)
        journal.events.push_back({InputKind::Motion, 100, 0, 300 + i, 500});
    const QString path = write(journal);

    platform::JournalControl& control = m_desktop->journal();
    QSignalSpy finished(&control, &platform::JournalControl::finished);
    QSignalSpy failed(&control, &platform::JournalControl::failed);
    play(path, false);
    QTRY_COMPARE_WITH_TIMEOUT(screenCasts().size(), 1, 10000);
    // The playback's session is the one added since the test began; exactly one must be new.
    QStringList added = sessionsOf(remoteDesktop);
    for (const QString& name : before)
        added.removeAll(name);
    QCOMPARE(added.size(), 1);
    // Calls Stop on that session from outside, ending it as GNOME might.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        remoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop/Session/") + added[0],
        remoteDesktop + QStringLiteral(".Session"), QStringLiteral("Stop")));

    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][0].toBool(), false);
    QCOMPARE(failed.count(), 1);
    const QString message = failed[0][0].toString();
    QVERIFY2(message.startsWith(QStringLiteral("The journal file \"%1\" stopped playing: GNOME "
                                               "stopped taking the input: ")
                                    .arg(QDir::toNativeSeparators(path))),
             qPrintable(message));

    // Keeps the first two motions, to (300, 500) and (301, 500), so the pointer ending at (301,
    // 500) shows a new session moved it.
    journal.events.resize(2);
    play(write(journal), true);
    QVERIFY(finished.wait(10000));
    // Still only the one failure from before.
    QCOMPARE(failed.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(testing::gnomePointer(), QPoint(301, 500), 5000);
}

QTEST_GUILESS_MAIN(GnomeJournalTest)
#include "tst_gnome_journal.moc"
