/*
 * Plays click-and-type journals on KWin against two terminal witnesses placed side by side, and
 * checks that the click moves the focus to the window under it and that the typed keys reach only
 * that window. initTestCase opens the KDE desktop and starts each witness, waiting until it has
 * the focus. It then loads a KWin script that sets their frame geometry to the left and right
 * halves of the output. Every row reuses these shared windows: it first focuses the window it will
 * not click, records what both witnesses have received so far, plays the journal, and compares
 * only the bytes that arrived afterwards.
 */
#include "ClickAndTypeJournal.h"
#include "platform/wayland/KdeDesktop.h"
#include "support/WestonTerminal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QPoint>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;

namespace {

// KWin's output is 1280x1024 (scripts/with-kwin); the witnesses take its halves.
const QString kLeft = QStringLiteral("Journal Left");
const QString kRight = QStringLiteral("Journal Right");

// Runs a KWin script through its scripting service; whether KWin took it.
bool runKwinScript(const QString& folder, const QString& source) {
    // The script always goes to the same file name in the folder, so a later call overwrites an
    // earlier script.
    const QString path = folder + QStringLiteral("/place.js");
    QFile file(path);
    // A failed open and a negative write count both return false before anything is sent to KWin.
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0)
        return false;
    file.close();
    // Each call blocks on the session bus; only the reply's type is looked at, a ReplyMessage
    // meaning success and anything else failure.
    auto call = [](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
            QStringLiteral("org.kde.kwin.Scripting"), method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message);
    };
    // The plugin name carries the current time in milliseconds, so a second load in the same
    // session gets a different name from the first.
    const QString plugin =
        QStringLiteral("quillet-place-%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The && short-circuits: start is only called once loadScript has returned a reply.
    return call(QStringLiteral("loadScript"), {path, plugin}).type() ==
               QDBusMessage::ReplyMessage &&
           call(QStringLiteral("start"), {}).type() == QDBusMessage::ReplyMessage;
}

} // namespace

// Journals recorded on X11 played on KWin: a click moves the focus to the window under the
// pointer, and the keys that follow reach that window alone.
class KdeJournalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clicksIntoTheOtherWindowAndTypesThere_data();
    void clicksIntoTheOtherWindowAndTypesThere();

private:
    // Holds the witnesses' output files, the placement script and each row's journal file.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::KdeDesktop> m_desktop;
    std::unique_ptr<testing::WestonWitness> m_left;
    std::unique_ptr<testing::WestonWitness> m_right;
    // Numbers each row's journal file, giving click-1.dat, click-2.dat and so on, so no row reuses
    // another's file.
    int m_files = 0;
};

void KdeJournalTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-kwin");
    QString error;
    m_desktop = platform::KdeDesktop::open(&error);
    QVERIFY2(m_desktop, qPrintable(error));
    m_left =
        std::make_unique<testing::WestonWitness>(kLeft, m_dir.filePath(QStringLiteral("left")));
    // The left witness must be up and listed before the right one opens and before the script
    // looks both up by caption.
    QVERIFY(m_left->waitUntilFocused(m_desktop->windows()));
    m_right =
        std::make_unique<testing::WestonWitness>(kRight, m_dir.filePath(QStringLiteral("right")));
    QVERIFY(m_right->waitUntilFocused(m_desktop->windows()));
    // arg fills %1 with kLeft and %2 with kRight; the frames are x 0 to 640 and 640 to 1280, each
    // 1024 high.
    QVERIFY(runKwinScript(m_dir.path(), QStringLiteral(R"(
for (const window of workspace.clientList()) {
    if (window.caption === "%1")
        window.frameGeometry = {x: 0, y: 0, width: 640, height: 1024};
    if (window.caption === "%2")
        window.frameGeometry = {x: 640, y: 0, width: 640, height: 1024};
})")
                                            .arg(kLeft, kRight)));
}

void KdeJournalTest::cleanupTestCase() {
    // The witnesses are closed before the desktop they were checked against.
    m_left.reset();
    m_right.reset();
    m_desktop.reset();
}

void KdeJournalTest::clicksIntoTheOtherWindowAndTypesThere_data() {
    testing::addClickAndTypeRows();
}

void KdeJournalTest::clicksIntoTheOtherWindowAndTypesThere() {
    QFETCH(bool, hiSpeed);
    QFETCH(QSize, screen);
    QFETCH(QPoint, click);
    QFETCH(bool, intoLeft);
    const testing::WestonWitness& target = intoLeft ? *m_left : *m_right;
    const testing::WestonWitness& other = intoLeft ? *m_right : *m_left;
    // The window that will not be clicked gets the focus first, so the click itself has to move
    // it; for intoLeft true, the right witness is focused.
    QVERIFY((intoLeft ? m_right : m_left)->waitUntilFocused(m_desktop->windows()));
    // The witnesses live through all rows and their output only grows, so each row takes its own
    // baseline.
    const QByteArray targetBefore = target.received();
    const QByteArray otherBefore = other.received();

    const QString failure = testing::playToItsEnd(
        m_desktop->journal(), m_dir.filePath(QStringLiteral("click-%1.dat").arg(++m_files)),
        testing::clickAndTypeJournal(screen, click, hiSpeed), hiSpeed);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // mid(targetBefore.size()) drops bytes from earlier rows; the comparison is retried for up to
    // 10 seconds while the keys arrive.
    QTRY_COMPARE_WITH_TIMEOUT(target.received().mid(targetBefore.size()),
                              testing::kClickAndTypeTyped, 10000);
    QCOMPARE(m_desktop->windows().foregroundWindow(),
             m_desktop->windows().findWindowByTitle(intoLeft ? kLeft : kRight));
    // The other witness must hold exactly what it had before the row: not one byte more.
    QCOMPARE(other.received(), otherBefore);
    // Nothing may be left pressed once the journal has ended.
    QVERIFY(!m_desktop->keyboard().anyKeyDown());
}

QTEST_GUILESS_MAIN(KdeJournalTest)
#include "tst_kde_journal.moc"
