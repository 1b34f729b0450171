#include "keys/SendKey.h"
#include "platform/RuntimeError.h"
#include "platform/wayland/GnomeKeyboard.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "support/GnomeTestDesk.h"
#include "support/TypedText.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

using namespace quillet;
using platform::GnomeKeyboard;
using testing::firstDifference;

// Typing on GNOME through mutter's remote-desktop session, into a weston-terminal that
// writes what it receives to a file. The session's layout is the US one with AltGr
// characters (scripts/with-gnome sets it): é and € sit on AltGr levels, 中 on none.
class GnomeKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstKeysOfANewKeyboardArrive();
    void firstKeysOfASecondKeyboardArrive();
    void typesIntoTerminal_data();
    void typesIntoTerminal();
    void longTextArrivesWhole();
    void characterNoLayoutKeyHasIsAnError();
    void followsTheLayoutTheUserSwitchedTo();
    void keyStateScanCodesAndNames();

private:
    QByteArray typeAndReceive(const QString& text, bool perCharacter, qsizetype expectedBytes);
    QByteArray receive(qsizetype expectedBytes);

    QTemporaryDir m_dir;
    std::unique_ptr<GnomeKeyboard> m_keyboard;
    keys::SendKeyState m_state;
    std::unique_ptr<keys::SendKey> m_sendKey;
    std::unique_ptr<testing::WestonWitness> m_witness;
    qsizetype m_seen = 0;
};

void GnomeKeyboardTest::initTestCase() {
    if (!platform::wayland::GnomeRemoteDesktop::reachable())
        QSKIP("no GNOME session: run under scripts/with-gnome");
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    // The witness comes first, on a seat that has no keyboard yet: the keyboard that
    // comes is announced to it while the first keys are on their way.
    m_witness = std::make_unique<testing::WestonWitness>(QStringLiteral("Keyboard Witness"),
                                                         m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(testing::waitUntilFocused(*m_witness));
}

void GnomeKeyboardTest::cleanupTestCase() {
    m_sendKey.reset();
    m_keyboard.reset();
    m_witness.reset();
}

QByteArray GnomeKeyboardTest::receive(qsizetype expectedBytes) {
    return testing::receiveMore([this] { return m_witness->received(); }, m_seen, expectedBytes);
}

QByteArray GnomeKeyboardTest::typeAndReceive(const QString& text, bool perCharacter,
                                             qsizetype expectedBytes) {
    if (perCharacter)
        testing::typeAsScripts(*m_sendKey, text);
    else
        m_sendKey->send(text);
    return receive(expectedBytes);
}

void GnomeKeyboardTest::firstKeysOfANewKeyboardArrive() {
    QString error;
    m_keyboard = GnomeKeyboard::open(&error);
    QVERIFY2(m_keyboard, qPrintable(error));
    m_sendKey = std::make_unique<keys::SendKey>(*m_keyboard, m_state);
    QCOMPARE(typeAndReceive(QStringLiteral("first"), false, 5), QByteArray("first"));
}

// On a seat that has a keyboard already, a new one types its first keys too.
void GnomeKeyboardTest::firstKeysOfASecondKeyboardArrive() {
    for (int round = 0; round < 5; ++round) {
        QString error;
        auto second = GnomeKeyboard::open(&error);
        QVERIFY2(second, qPrintable(error));
        keys::SendKeyState state;
        keys::SendKey sendKey(*second, state);
        sendKey.send(QStringLiteral("second"));
        QCOMPARE(receive(6), QByteArray("second"));
    }
}

void GnomeKeyboardTest::typesIntoTerminal_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("perCharacter");

    QTest::newRow("letters in both cases")
        << QStringLiteral("abcXYZ qQ") << QByteArray("abcXYZ qQ") << false;
    QTest::newRow("digits") << QStringLiteral("0123456789") << QByteArray("0123456789") << false;
    QTest::newRow("punctuation needing Shift")
        << QStringLiteral("!\"#$%&*()_+:<>?|~^@{}") << QByteArray("!\"#$%&*()_+:<>?|~^@{}") << true;
    QTest::newRow("Enter and Tab")
        << QStringLiteral("a{ENTER}b{TAB}c") << QByteArray("a\rb\tc") << false;
    QTest::newRow("Ctrl prefix") << QStringLiteral("^c^A") << QByteArray("\x03\x01") << false;
    QTest::newRow("special keys") << QStringLiteral("{UP}{LEFT}{BKSP}{ESC}")
                                  << QByteArray("\x1b[A\x1b[D\x7f\x1b") << false;
    QTest::newRow("characters on AltGr levels")
        << QStringLiteral("é€ü") << QStringLiteral("é€ü").toUtf8() << true;
    QTest::newRow("Shift on an AltGr character")
        << QStringLiteral("~é") << QStringLiteral("É").toUtf8() << false;
    QTest::newRow("many characters in a row, some again")
        << QStringLiteral("héllo wörld, €5 äöü ÄÖÜ é")
        << QStringLiteral("héllo wörld, €5 äöü ÄÖÜ é").toUtf8() << false;
}

void GnomeKeyboardTest::typesIntoTerminal() {
    QVERIFY(m_keyboard);
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(bool, perCharacter);
    QCOMPARE(typeAndReceive(keys, perCharacter, expected.size()), expected);
    QVERIFY(!m_keyboard->anyKeyDown());
}

void GnomeKeyboardTest::longTextArrivesWhole() {
    QVERIFY(m_keyboard);
    QString text;
    const QString pieces[] = {QStringLiteral("The quick brown fox, "), QStringLiteral("é€ "),
                              QStringLiteral("JUMPS {}[]!? "), QStringLiteral("0123456789\t")};
    for (int i = 0; text.size() < 3000; ++i)
        text += pieces[i % 4];
    const QByteArray expected = text.toUtf8();
    const QByteArray received = typeAndReceive(text, true, expected.size());
    QVERIFY2(received == expected, qPrintable(firstDifference(received, expected)));
}

// What comes before the character is typed; the character is named in the error, and no
// key stays down.
void GnomeKeyboardTest::characterNoLayoutKeyHasIsAnError() {
    QVERIFY(m_keyboard);
    try {
        m_sendKey->send(QStringLiteral("ab中cd"));
        QFAIL("no error");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.text(), GnomeKeyboard::cannotTypeMessage(U'中'));
        QVERIFY(error.text().contains(QStringLiteral("\"中\" (U+4E2D)")));
    }
    QCOMPARE(receive(2), QByteArray("ab"));
    m_state = {};
    QVERIFY(!m_keyboard->anyKeyDown());
    QCOMPARE(typeAndReceive(QStringLiteral("e"), false, 1), QByteArray("e"));
}

// GNOME tells only the focused program which layout the user switched to; the shell
// tells Quillet. German swaps Y and Z and has Ä on a key of its own.
void GnomeKeyboardTest::followsTheLayoutTheUserSwitchedTo() {
    QVERIFY(m_keyboard);
    platform::wayland::GnomeShellExtension extension(QDBusConnection::sessionBus());
    m_keyboard->watchLayoutGroup([&extension] { return extension.layoutGroup(); });
    testing::gnomeSwitchInputSource(1);
    QTRY_COMPARE(extension.layoutGroup().value_or(0), 1u);
    QCOMPARE(typeAndReceive(QStringLiteral("zyäZ"), false, 6), QStringLiteral("zyäZ").toUtf8());
    testing::gnomeSwitchInputSource(0);
    QTRY_COMPARE(extension.layoutGroup().value_or(1), 0u);
    m_keyboard->watchLayoutGroup({});
    QCOMPARE(typeAndReceive(QStringLiteral("zy"), false, 2), QByteArray("zy"));
}

void GnomeKeyboardTest::keyStateScanCodesAndNames() {
    using namespace platform;
    QVERIFY(m_keyboard);
    m_keyboard->sendKeyEvent(0xA1, 0, 0); // the right Shift
    QVERIFY(m_keyboard->isKeyDown(vk::Shift));
    QVERIFY(m_keyboard->isKeyDown(0xA1));
    QVERIFY(!m_keyboard->isKeyDown(0xA0));
    m_keyboard->sendKeyEvent('A', 0, 0);
    m_keyboard->sendKeyEvent('A', 0, KeyEventKeyUp);
    m_keyboard->sendKeyEvent(0xA1, 0, KeyEventKeyUp);
    m_keyboard->sendKeyEvent('A', 0, 0);
    m_keyboard->sendKeyEvent('A', 0, KeyEventKeyUp);
    QCOMPARE(receive(2), QByteArray("Aa"));
    QVERIFY(!m_keyboard->anyKeyDown());

    QCOMPARE(m_keyboard->scanCodeOf('A'), 0x1Eu);
    QCOMPARE(m_keyboard->scanCodeOf(vk::Return), 0x1Cu);
    QCOMPARE(m_keyboard->scanCodeOf(vk::None), 0u);
    QCOMPARE(m_keyboard->keyName('Q'), QStringLiteral("Q"));
    QCOMPARE(m_keyboard->keyName(0x14), QStringLiteral("Caps_Lock"));
}

QTEST_GUILESS_MAIN(GnomeKeyboardTest)
#include "tst_gnome_keyboard.moc"
