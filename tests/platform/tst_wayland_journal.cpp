#include "journal/JournalFormat.h"
#include "platform/wayland/SwayEscapeWatch.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandJournal.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "support/WaylandTestDesk.h"
#include "support/XKeyCodes.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPoint>
#include <QProcess>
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

// The session's output is 1280x1024 (scripts/with-wayland); sway puts the first of two
// windows on its left half.
constexpr int kLeftX = 320;
constexpr int kMiddleY = 512;

JournalEvent key(InputKind kind, int code, std::uint32_t delay) {
    return {kind, delay, code, 0, 0};
}

// A press and release of each key, gap milliseconds apart.
std::vector<JournalEvent> typed(std::initializer_list<int> codes, std::uint32_t gap) {
    std::vector<JournalEvent> events;
    for (const int code : codes) {
        events.push_back(key(InputKind::KeyDown, code, gap));
        events.push_back(key(InputKind::KeyUp, code, gap / 2));
    }
    return events;
}

void append(std::vector<JournalEvent>& to, const std::vector<JournalEvent>& events) {
    to.insert(to.end(), events.begin(), events.end());
}

// A click of the left button, then a step of the wheel down, where the pointer is.
std::vector<JournalEvent> clickAndWheel(int x, int y, std::uint32_t gap) {
    // A recorded click comes at the end of a movement, as a hand makes it.
    return {{InputKind::Motion, gap, 0, x - 10, y}, {InputKind::Motion, gap, 0, x, y},
            {InputKind::ButtonDown, gap, 1, 0, 0},  {InputKind::ButtonUp, gap, 1, 0, 0},
            {InputKind::ButtonDown, gap, 5, 0, 0},  {InputKind::ButtonUp, gap, 5, 0, 0}};
}

// What foot reports of a press (M) or release (m) of a button, anywhere.
QString mouse(int button, QChar end) {
    return QStringLiteral("\\x1b\\[<%1;\\d+;\\d+%2").arg(button).arg(end);
}

bool matchesWhole(const QByteArray& bytes, const QString& pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern))
        .match(QString::fromLatin1(bytes))
        .hasMatch();
}

// Adds an output to the headless session, to the right of the others; whether sway
// made one.
bool addOutput() {
    const auto count = [] {
        return QJsonDocument::fromJson(
                   testing::swaymsg({QStringLiteral("-t"), QStringLiteral("get_outputs")}))
            .array()
            .size();
    };
    const qsizetype before = count();
    testing::swaymsg({QStringLiteral("create_output")});
    return count() == before + 1;
}

} // namespace

class WaylandJournalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clicksIntoTheOtherWindowAndTypesThere_data();
    void clicksIntoTheOtherWindowAndTypesThere();
    void queuedPlaybacksEachFinishOnce();
    void escCancelsAndLetsGoOfWhatIsHeld();

private:
    // A journal recorded on a screen of width by height.
    QString saved(const QString& name, std::vector<JournalEvent> events, int width = 1280,
                  int height = 1024);
    // Plays file and waits for each of playbacks finishes; their userCancel arguments.
    QList<bool> playToEnd(const QString& file, bool hiSpeed, int playbacks = 1);
    // What the witness received after before, once it matches pattern in full (or after
    // 10 s), with a moment more to show anything that should not have come.
    static QByteArray receivedAfter(const testing::FootWitness& witness, const QByteArray& before,
                                    const QString& pattern);

    QTemporaryDir m_dir;
    std::unique_ptr<platform::WaylandConnection> m_connection;
    std::unique_ptr<platform::WaylandWindowSystem> m_windows;
    std::unique_ptr<platform::WaylandKeyboard> m_keyboard;
    std::unique_ptr<platform::WaylandJournal> m_journal;
    std::unique_ptr<testing::FootWitness> m_left;
    std::unique_ptr<testing::FootWitness> m_right;
    int m_files = 0;
};

void WaylandJournalTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-wayland");
    QString error;
    m_connection = platform::WaylandConnection::open(&error);
    QVERIFY2(m_connection, qPrintable(error));
    QVERIFY(m_connection->virtualPointerManager());
    // The windows are followed, as in the program: the compositor announces each one.
    m_windows = std::make_unique<platform::WaylandWindowSystem>(*m_connection);
    // The keyboard and the pointer are there before the witnesses start, as they are for
    // the programs of a session once Quillet runs.
    m_keyboard = std::make_unique<platform::WaylandKeyboard>(*m_connection);
    m_journal = std::make_unique<platform::WaylandJournal>(
        *m_connection, *m_keyboard,
        platform::wayland::SwayEscapeWatch::open(qEnvironmentVariable("SWAYSOCK")));
    // Only a click may move the focus.
    testing::swaymsg({QStringLiteral("focus_follows_mouse no")});
    m_left = std::make_unique<testing::FootWitness>(QStringLiteral("Journal Left"),
                                                    m_dir.filePath(QStringLiteral("left")), true);
    QVERIFY(m_left->waitUntilFocused());
    m_right = std::make_unique<testing::FootWitness>(QStringLiteral("Journal Right"),
                                                     m_dir.filePath(QStringLiteral("right")), true);
    QVERIFY(m_right->waitUntilFocused());
}

void WaylandJournalTest::cleanupTestCase() {
    m_left.reset();
    m_right.reset();
    // sway's default, for the tests that share the session.
    testing::swaymsg({QStringLiteral("focus_follows_mouse yes")});
}

QString WaylandJournalTest::saved(const QString& name, std::vector<JournalEvent> events, int width,
                                  int height) {
    journal::Journal journal;
    journal.screenWidth = width;
    journal.screenHeight = height;
    journal.events = std::move(events);
    const QString path = m_dir.filePath(QStringLiteral("%1-%2.dat").arg(name).arg(++m_files));
    QString error;
    if (!journal::writeJournalFile(path, journal, &error))
        qFatal("%s", qPrintable(error));
    return path;
}

QList<bool> WaylandJournalTest::playToEnd(const QString& file, bool hiSpeed, int playbacks) {
    QSignalSpy finished(m_journal.get(), &platform::JournalControl::finished);
    QSignalSpy failed(m_journal.get(), &platform::JournalControl::failed);
    m_journal->setPlayBackFileName(file);
    m_journal->setHiSpeedPlayBack(hiSpeed);
    for (int i = 0; i < playbacks; ++i)
        m_journal->playBack();
    while (finished.count() < playbacks && finished.wait(30000)) {
    }
    for (const QList<QVariant>& arguments : failed)
        qWarning("%s", qPrintable(arguments[0].toString()));
    QList<bool> ends;
    for (const QList<QVariant>& arguments : finished)
        ends.append(arguments[0].toBool());
    return ends;
}

QByteArray WaylandJournalTest::receivedAfter(const testing::FootWitness& witness,
                                             const QByteArray& before, const QString& pattern) {
    const QDeadlineTimer deadline(10000);
    while (!matchesWhole(witness.received().mid(before.size()), pattern) && !deadline.hasExpired())
        QTest::qWait(20);
    QTest::qWait(100);
    const QByteArray received = witness.received();
    return received.startsWith(before) ? received.mid(before.size()) : received;
}

void WaylandJournalTest::clicksIntoTheOtherWindowAndTypesThere_data() {
    QTest::addColumn<bool>("hiSpeed");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<bool>("twoOutputs");
    QTest::addColumn<bool>("intoLeft");
    QTest::newRow("recorded timing")
        << false << QSize(1280, 1024) << QPoint(kLeftX, kMiddleY) << false << true;
    // A gap of ten minutes would outlast the test if it were kept.
    QTest::newRow("high speed") << true << QSize(1280, 1024) << QPoint(kLeftX, kMiddleY) << false
                                << true;
    // The same share of a larger screen lands on the left window; the same pixel would
    // land on the right one.
    QTest::newRow("recorded on a larger screen")
        << false << QSize(2560, 2048) << QPoint(1000, 2 * kMiddleY) << false << true;
    if (qEnvironmentVariableIsSet("QUILLET_SESSION_OF_ITS_OWN")) {
        // A second output to the right doubles the layout's width: a third of the
        // recorded screen is two thirds of the first output, on the right window. sway
        // cannot take a headless output away again: only a session of its own gets one.
        QTest::newRow("spread over two outputs")
            << false << QSize(1280, 1024) << QPoint(400, kMiddleY) << true << false;
    }
}

void WaylandJournalTest::clicksIntoTheOtherWindowAndTypesThere() {
    QFETCH(bool, hiSpeed);
    QFETCH(QSize, screen);
    QFETCH(QPoint, click);
    QFETCH(bool, twoOutputs);
    QFETCH(bool, intoLeft);
    const testing::FootWitness& target = intoLeft ? *m_left : *m_right;
    const testing::FootWitness& other = intoLeft ? *m_right : *m_left;
    const QString targetTitle =
        intoLeft ? QStringLiteral("Journal Left") : QStringLiteral("Journal Right");
    testing::focus(intoLeft ? QStringLiteral("Journal Right") : QStringLiteral("Journal Left"));
    QTRY_VERIFY(testing::focusedTitle() != targetTitle);
    if (twoOutputs)
        QVERIFY(addOutput());
    const QByteArray targetBefore = target.received();
    const QByteArray otherBefore = other.received();

    std::vector<JournalEvent> events = clickAndWheel(click.x(), click.y(), 20);
    events.push_back(key(InputKind::KeyDown, kShift, hiSpeed ? 600'000 : 30));
    append(events, typed({kH}, 15));
    events.push_back(key(InputKind::KeyUp, kShift, 10));
    // The journal's own Esc reaches the window and cancels nothing.
    append(events, typed({kI, kSpace, k4, k2, kEscape, kA}, 12));
    QCOMPARE(
        playToEnd(saved(QStringLiteral("click"), events, screen.width(), screen.height()), hiSpeed),
        QList<bool>{false});

    QCOMPARE(testing::focusedTitle(), targetTitle);
    // foot reports a step of the wheel as some steps of its own.
    const QString expected = mouse(0, u'M') + mouse(0, u'm') +
                             QStringLiteral("(%1)+").arg(mouse(65, u'M')) +
                             QStringLiteral("Hi 42\\x1ba");
    const QByteArray received = receivedAfter(target, targetBefore, expected);
    QVERIFY2(matchesWhole(received, expected), received.toPercentEncoding().constData());
    QCOMPARE(other.received(), otherBefore);
    QVERIFY(!m_keyboard->anyKeyDown());
}

void WaylandJournalTest::queuedPlaybacksEachFinishOnce() {
    testing::focus(QStringLiteral("Journal Right"));
    QTRY_COMPARE(testing::focusedTitle(), QStringLiteral("Journal Right"));
    const QByteArray before = m_right->received();
    const QString first = saved(QStringLiteral("first"), typed({kA, kB}, 5));
    const QString second = saved(QStringLiteral("second"), typed({kC}, 5));

    QSignalSpy finished(m_journal.get(), &platform::JournalControl::finished);
    m_journal->setHiSpeedPlayBack(false);
    m_journal->setPlayBackFileName(first);
    m_journal->playBack();
    m_journal->setPlayBackFileName(second);
    m_journal->playBack();
    m_journal->setPlayBackFileName(first);
    m_journal->playBack();
    QVERIFY(m_journal->playbackPending());
    // Never from inside the call.
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 3);
    QVERIFY(!m_journal->playbackPending());
    QCOMPARE(receivedAfter(*m_right, before, QStringLiteral("abcab")), QByteArray("abcab"));
    QTest::qWait(200);
    QCOMPARE(finished.count(), 3);
    for (const QList<QVariant>& arguments : finished)
        QCOMPARE(arguments[0].toBool(), false);
    // Esc is bound only while a playback runs.
    QVERIFY(!testing::dropBinding(QStringLiteral("Escape")));
}

void WaylandJournalTest::escCancelsAndLetsGoOfWhatIsHeld() {
    if (!m_journal->cancellable() && qEnvironmentVariableIsEmpty("SWAYSOCK"))
        QSKIP("Esc cancels only where sway binds it");
    testing::focus(QStringLiteral("Journal Right"));
    QTRY_COMPARE(testing::focusedTitle(), QStringLiteral("Journal Right"));
    const QByteArray before = m_right->received();

    // Holds a button and Shift, types, and would wait ten minutes before letting go.
    std::vector<JournalEvent> events{{InputKind::Motion, 0, 0, 960, kMiddleY},
                                     {InputKind::ButtonDown, 10, 1, 0, 0},
                                     key(InputKind::KeyDown, kShift, 10)};
    append(events, typed({kA}, 10));
    events.push_back(key(InputKind::KeyUp, kShift, 600'000));
    events.push_back({InputKind::ButtonUp, 0, 1, 0, 0});
    QSignalSpy finished(m_journal.get(), &platform::JournalControl::finished);
    // One more waits its turn and is cancelled with it.
    m_journal->setHiSpeedPlayBack(false);
    m_journal->setPlayBackFileName(saved(QStringLiteral("held"), events));
    m_journal->playBack();
    m_journal->setPlayBackFileName(saved(QStringLiteral("after"), typed({kB}, 5)));
    m_journal->playBack();
    QVERIFY(
        matchesWhole(receivedAfter(*m_right, before, mouse(0, u'M') + "A"), mouse(0, u'M') + "A"));
    QVERIFY(m_journal->cancellable());

    // The user's Esc, from a keyboard of its own.
    QProcess::execute(QStringLiteral("wtype"), {QStringLiteral("-k"), QStringLiteral("Escape")});
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished[0][0].toBool(), true);
    QCOMPARE(finished[1][0].toBool(), true);
    QVERIFY(!m_journal->cancellable());
    QVERIFY(!m_keyboard->anyKeyDown());

    // Shift and the button were let go: c types as c, and Esc is sway's no more.
    QCOMPARE(playToEnd(saved(QStringLiteral("c"), typed({kC}, 5)), true), QList<bool>{false});
    const QString expected = mouse(0, u'M') + "A" + mouse(0, u'm') + "c";
    const QByteArray received = receivedAfter(*m_right, before, expected);
    QVERIFY2(matchesWhole(received, expected), received.toPercentEncoding().constData());
    QVERIFY(!testing::dropBinding(QStringLiteral("Escape")));
}

QTEST_MAIN(WaylandJournalTest)
#include "tst_wayland_journal.moc"
