#include "keys/SendKey.h"
#include "platform/wayland/GnomeKeyboard.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "support/GnomeTestDesk.h"
#include "support/TypedKeyboardCases.h"
#include "support/TypedText.h"
#include "support/WitnessTypist.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;
using platform::GnomeKeyboard;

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
    void heldRightShiftShifts();
    void keyStateScanCodesAndNames();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<GnomeKeyboard> m_keyboard;
    std::unique_ptr<testing::WestonWitness> m_witness;
    testing::WitnessTypist m_typist{[this] { return m_witness->received(); }};
};

void GnomeKeyboardTest::initTestCase() {
    if (!platform::wayland::GnomeRemoteDesktop::reachable())
        QSKIP("no GNOME session: run under scripts/with-gnome");
    testing::witnessesWriteUtf8();
    // The witness comes first, on a seat that has no keyboard yet: the keyboard that
    // comes is announced to it while the first keys are on their way.
    m_witness = std::make_unique<testing::WestonWitness>(QStringLiteral("Keyboard Witness"),
                                                         m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(testing::waitUntilFocused(*m_witness));
}

void GnomeKeyboardTest::cleanupTestCase() {
    m_keyboard.reset();
    m_witness.reset();
}

void GnomeKeyboardTest::firstKeysOfANewKeyboardArrive() {
    QString error;
    m_keyboard = GnomeKeyboard::open(&error);
    QVERIFY2(m_keyboard, qPrintable(error));
    m_typist.use(*m_keyboard);
    QCOMPARE(m_typist.type(QStringLiteral("first"), false, 5), QByteArray("first"));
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
        QCOMPARE(m_typist.receive(6), QByteArray("second"));
    }
}

void GnomeKeyboardTest::typesIntoTerminal_data() {
    testing::addTypedRows(
        {testing::typedOnEveryDesktop(),
         {
             {"special keys", QStringLiteral("{UP}{LEFT}{BKSP}{ESC}"), "\x1b[A\x1b[D\x7f\x1b",
              false},
             {"many characters in a row, some again", QStringLiteral("héllo wörld, €5 äöü ÄÖÜ é"),
              QStringLiteral("héllo wörld, €5 äöü ÄÖÜ é").toUtf8(), false},
         }});
}

void GnomeKeyboardTest::typesIntoTerminal() {
    QVERIFY(m_keyboard);
    m_typist.typeRow();
}

void GnomeKeyboardTest::longTextArrivesWhole() {
    QVERIFY(m_keyboard);
    QString text;
    const QString pieces[] = {QStringLiteral("The quick brown fox, "), QStringLiteral("é€ "),
                              QStringLiteral("JUMPS {}[]!? "), QStringLiteral("0123456789\t")};
    for (int i = 0; text.size() < 3000; ++i)
        text += pieces[i % 4];
    const QString difference = m_typist.typeWhole(text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// What comes before the character is typed; the character is named in the error, and no
// key stays down.
void GnomeKeyboardTest::characterNoLayoutKeyHasIsAnError() {
    QVERIFY(m_keyboard);
    const QString message = m_typist.refusal(QStringLiteral("ab中cd"), false);
    QCOMPARE(message, GnomeKeyboard::cannotTypeMessage(U'中'));
    QVERIFY2(message.contains(QStringLiteral("\"中\" (U+4E2D)")), qPrintable(message));
    QCOMPARE(m_typist.receive(2), QByteArray("ab"));
    m_typist.state() = {};
    QVERIFY(!m_keyboard->anyKeyDown());
    QCOMPARE(m_typist.type(QStringLiteral("e"), false, 1), QByteArray("e"));
}

// GNOME tells only the focused program which layout the user switched to; the shell
// tells Quillet. German swaps Y and Z and has Ä on a key of its own.
void GnomeKeyboardTest::followsTheLayoutTheUserSwitchedTo() {
    QVERIFY(m_keyboard);
    platform::wayland::GnomeShellExtension extension(QDBusConnection::sessionBus());
    m_keyboard->watchLayoutGroup([&extension] { return extension.layoutGroup(); });
    testing::gnomeSwitchInputSource(1);
    QTRY_COMPARE(extension.layoutGroup().value_or(0), 1u);
    QCOMPARE(m_typist.type(QStringLiteral("zyäZ"), false, 6), QStringLiteral("zyäZ").toUtf8());
    testing::gnomeSwitchInputSource(0);
    QTRY_COMPARE(extension.layoutGroup().value_or(1), 0u);
    m_keyboard->watchLayoutGroup({});
    QCOMPARE(m_typist.type(QStringLiteral("zy"), false, 2), QByteArray("zy"));
}

void GnomeKeyboardTest::heldRightShiftShifts() {
    QVERIFY(m_keyboard);
    m_typist.heldRightShiftShifts();
}

void GnomeKeyboardTest::keyStateScanCodesAndNames() {
    QVERIFY(m_keyboard);
    testing::checkUsLayoutLookUps(*m_keyboard);
}

QTEST_GUILESS_MAIN(GnomeKeyboardTest)
#include "tst_gnome_keyboard.moc"
