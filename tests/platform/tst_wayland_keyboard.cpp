#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "support/TypedKeyboardCases.h"
#include "support/TypedText.h"
#include "support/WaylandTestDesk.h"
#include "support/WitnessTypist.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quillet;
using platform::WaylandKeyboard;
using testing::firstDifference;
using testing::mixedText;

class WaylandKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesIntoFoot_data();
    void typesIntoFoot();
    void longMixedTextArrivesWhole();
    void stoppedWitnessReadsEveryCharacter();
    void nothingLostWhenTextsTakeTurns();
    void nothingLostAfterKeymapChanges();
    void anotherKeyboardsModifiersDoNotMix();
    void heldRightShiftShifts();
    void keyStateScanCodesAndNames();

private:
    int typeTakingTurns(const QString& first, const QString& second, int calls);

    QTemporaryDir m_dir;
    std::unique_ptr<platform::WaylandConnection> m_connection;
    std::unique_ptr<WaylandKeyboard> m_keyboard;
    std::unique_ptr<testing::FootWitness> m_foot;
    testing::WitnessTypist m_typist{[this] { return m_foot->received(); }};
};

void WaylandKeyboardTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-wayland");
    testing::witnessesWriteUtf8();
    QString error;
    m_connection = platform::WaylandConnection::open(&error);
    QVERIFY2(m_connection, qPrintable(error));
    // The keyboard is there before the witness starts, as it is for the programs of a
    // session once Quillet runs.
    m_keyboard = std::make_unique<WaylandKeyboard>(*m_connection);
    m_typist.use(*m_keyboard);
    m_foot = std::make_unique<testing::FootWitness>(QStringLiteral("Keyboard Witness"),
                                                    m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(m_foot->waitUntilFocused());
}

void WaylandKeyboardTest::cleanupTestCase() {
    m_foot.reset();
}

void WaylandKeyboardTest::typesIntoFoot_data() {
    testing::addTypedRows(
        {testing::typedOnEveryDesktop(),
         testing::typedOnBoundKeys(),
         {
             {"Alt prefix: foot sends Escape first", QStringLiteral("@x"), "\x1bx", false},
             {"Shift prefix on Tab", QStringLiteral("~{TAB}"), "\x1b[Z", false},
             {"special keys", QStringLiteral("{UP}{LEFT}{F1}{BKSP}{ESC}{DEL}"),
              "\x1b[A\x1b[D\x1bOP\x7f\x1b\x1b[3~", false},
             {"editing keys", QStringLiteral("{HOME}{END}{PGUP}{PGDN}{INSERT}{SPACE}{F12}"),
              "\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~ \x1b[24~", false},
             {"Ctrl and Alt together", QStringLiteral("^@{F1}"), "\x1b[1;7P", false},
             // The line feed is Ctrl+Enter, as on X11; foot reports that key with its
             // modifier where xterm sends a line feed.
             {"a script's line break: Ctrl+Enter", QStringLiteral("a\r\nb"), "a\r\x1b[27;5;13~b",
              true},
             {"modifier names in other cases press the key alone",
              QStringLiteral("{ctrl}a{MENU}b{shift}c"), "abc", false},
         }});
}

void WaylandKeyboardTest::typesIntoFoot() {
    m_typist.typeRow();
}

void WaylandKeyboardTest::longMixedTextArrivesWhole() {
    const QString difference = m_typist.typeWhole(mixedText(4000, true));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A program that stands still while a text is typed reads it all once it goes on: the
// compositor holds the events of a text of this length for it.
void WaylandKeyboardTest::stoppedWitnessReadsEveryCharacter() {
    const QString difference = m_typist.typeWhileStalled(
        mixedText(600, true), 0, [this] { m_foot->stop(); }, [this] { m_foot->resume(); });
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Types each text as one key string, taking turns, and compares what foot received;
// returns how many times the keymap changed meanwhile.
int WaylandKeyboardTest::typeTakingTurns(const QString& first, const QString& second, int calls) {
    const int changesBefore = m_keyboard->keymapChanges();
    QByteArray expected;
    for (int call = 0; call < calls; ++call) {
        const QString text = (call % 2 == 0 ? first : second) + QStringLiteral("|");
        if (m_typist.sendKey().send(text) != 0)
            return -1;
        expected += text.toUtf8();
    }
    const QByteArray received = m_typist.receive(expected.size());
    if (received != expected) {
        qWarning("%s", qPrintable(firstDifference(received, expected)));
        return -1;
    }
    return m_keyboard->keymapChanges() - changesBefore;
}

// Texts that need different characters: the keymap grows to hold both, and the texts
// take turns without changing it again.
void WaylandKeyboardTest::nothingLostWhenTextsTakeTurns() {
    const int changes =
        typeTakingTurns(QStringLiteral("héllo € wörld"), QStringLiteral("中文 ✓ naïve 😀"), 200);
    QVERIFY(changes >= 0);
    QVERIFY2(changes <= 2, qPrintable(QString::number(changes)));
}

// Texts that take turns need more character keys than there are: every call binds keys
// anew and types its first character straight after the change of the keymap.
void WaylandKeyboardTest::nothingLostAfterKeymapChanges() {
    const int half = m_keyboard->capacity() / 2 + 5;
    QString first, second;
    for (int i = 0; i < half; ++i) {
        first += QChar(char16_t(0x4E00 + i));
        second += QChar(char16_t(0x5E00 + i));
    }
    constexpr int kCalls = 200;
    const int changes = typeTakingTurns(first, second, kCalls);
    QVERIFY(changes >= 0);
    QVERIFY2(changes >= kCalls - 1, qPrintable(QString::number(changes)));
}

// The compositor applies each keyboard's own modifiers to its keys: Ctrl that the user
// holds on another keyboard does not make "a" Ctrl+A. So the keys held down that count
// are this keyboard's.
void WaylandKeyboardTest::anotherKeyboardsModifiersDoNotMix() {
    using namespace platform;
    WaylandKeyboard users(*m_connection);
    users.sendKeyEvent(vk::Control, 0, 0);
    users.sendKeyEvent(vk::Shift, 0, 0);
    m_connection->roundtrip();
    QVERIFY(users.isKeyDown(vk::Control));
    QVERIFY(!m_keyboard->isKeyDown(vk::Control) && !m_keyboard->anyKeyDown());

    QCOMPARE(m_typist.type(QStringLiteral("abc"), false, 3), QByteArray("abc"));
    QCOMPARE(m_typist.type(QStringLiteral("^d"), false, 1), QByteArray("\x04"));
    users.sendKeyEvent(vk::Shift, 0, KeyEventKeyUp);
    users.sendKeyEvent(vk::Control, 0, KeyEventKeyUp);
    QVERIFY(!users.anyKeyDown());
    QCOMPARE(m_typist.type(QStringLiteral("e"), false, 1), QByteArray("e"));
}

void WaylandKeyboardTest::heldRightShiftShifts() {
    m_typist.heldRightShiftShifts();
}

void WaylandKeyboardTest::keyStateScanCodesAndNames() {
    // The characters of bound keys have no key cap.
    QCOMPARE(m_keyboard->keyName(m_keyboard->keyForCharacter(U'é') & 0xFF), QString());
    testing::checkUsLayoutLookUps(*m_keyboard);
}

QTEST_GUILESS_MAIN(WaylandKeyboardTest)
#include "tst_wayland_keyboard.moc"
