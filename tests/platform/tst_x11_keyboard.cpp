#include "platform/x11/SpareKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "runtime/ScriptFixture.h"
#include "support/TypedKeyboardCases.h"
#include "support/TypedText.h"
#include "support/WitnessTypist.h"
#include "support/X11TestDesk.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace quillet;
using platform::X11Keyboard;
using testing::mixedText;
namespace x11 = platform::x11;

namespace {

bool setLayout(const QString& layout) {
    return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout}) == 0;
}

} // namespace

class X11KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesIntoXterm_data();
    void typesIntoXterm();
    void longTextArrivesWholeAndSpareKeysAreRestored();
    void stoppedWitnessReadsEveryCharacter_data();
    void stoppedWitnessReadsEveryCharacter();
    void typesTheSameWhateverTheLockKeys_data();
    void typesTheSameWhateverTheLockKeys();
    void scriptBindsItsMissingCharactersInOneChange();
    void heldRightShiftShifts();
    void keyStateScanCodesAndNames();
    void followsAKeymapChange();

private:
    // Waits until the spare keys have been given back.
    void waitForSpareKeysGivenBack();

    QTemporaryDir m_dir;
    std::unique_ptr<platform::X11Connection> m_connection;
    std::unique_ptr<X11Keyboard> m_keyboard;
    std::unique_ptr<testing::XtermWitness> m_xterm;
    testing::WitnessTypist m_typist{[this] { return m_xterm->received(); }};
};

void X11KeyboardTest::initTestCase() {
    testing::witnessesWriteUtf8();
    QString error;
    m_connection = platform::X11Connection::open({}, &error);
    QVERIFY2(m_connection, qPrintable(error));
    m_keyboard = std::make_unique<X11Keyboard>(*m_connection);
    m_typist.use(*m_keyboard);
    m_xterm = std::make_unique<testing::XtermWitness>(QStringLiteral("Keyboard Witness"),
                                                      m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(m_xterm->ready());
    m_xterm->focus();
}

void X11KeyboardTest::cleanupTestCase() {
    m_xterm.reset();
    setLayout(QStringLiteral("us"));
}

void X11KeyboardTest::typesIntoXterm_data() {
    testing::addTypedRows({testing::typedOnEveryDesktop(),
                           testing::typedOnBoundKeys(),
                           {
                               // The line feed is Ctrl+Enter, as on the layouts of other systems;
                               // xterm sends it on.
                               {"a script's line break", QStringLiteral("a\r\nb"), "a\r\nb", true},
                               {"Shift prefix on capitals no key has", QStringLiteral("~ÉÜ"),
                                QStringLiteral("ÉÜ").toUtf8(), false},
                           }});
}

void X11KeyboardTest::typesIntoXterm() {
    m_typist.typeRow();
}

void X11KeyboardTest::waitForSpareKeysGivenBack() {
    QTRY_VERIFY_WITH_TIMEOUT(!m_keyboard->spareKeysBound(),
                             x11::SpareKeys::SafeQuiet.count() + 5000);
}

void X11KeyboardTest::longTextArrivesWholeAndSpareKeysAreRestored() {
    // Settle: bindings of the earlier cases are given back first.
    waitForSpareKeysGivenBack();
    QTest::qWait(200);
    const auto mapBefore = testing::keyboardMap(m_connection->display());

    const QString difference = m_typist.typeWhole(mixedText(4000));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    waitForSpareKeysGivenBack();
    QTest::qWait(100);
    QVERIFY(testing::keyboardMap(m_connection->display()) == mapBefore);
}

void X11KeyboardTest::stoppedWitnessReadsEveryCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("stopAt");
    // The keys are bound and typed while the xterm stands still; it reads them long after
    // a quick giving back would have emptied them.
    QTest::newRow("accents, stopped from the start")
        << QStringLiteral("café crème brûlée") << qsizetype(0);
    // More characters than there are spare keys: the keys are bound again and again
    // while the xterm has not read what they typed before.
    QString cjk;
    for (char16_t ch = 0x4E00; ch < 0x4E00 + 40; ++ch)
        cjk += QChar(ch);
    QTest::newRow("40 CJK characters twice, stopped midway") << cjk + cjk << qsizetype(25);
    QTest::newRow("mixed text, stopped midway") << mixedText(600) << qsizetype(300);
}

void X11KeyboardTest::stoppedWitnessReadsEveryCharacter() {
    QFETCH(QString, text);
    QFETCH(qsizetype, stopAt);
    waitForSpareKeysGivenBack();
    const auto mapBefore = testing::keyboardMap(m_connection->display());
    const QString difference = m_typist.typeWhileStalled(
        text, stopAt, [this] { m_xterm->stop(); }, [this] { m_xterm->resume(); });
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    waitForSpareKeysGivenBack();
    QVERIFY(testing::keyboardMap(m_connection->display()) == mapBefore);
}

void X11KeyboardTest::typesTheSameWhateverTheLockKeys_data() {
    QTest::addColumn<unsigned>("locks");
    Display* display = m_connection->display();
    const unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    QVERIFY(numLock != 0);
    QTest::newRow("Caps Lock") << unsigned(LockMask);
    QTest::newRow("Caps Lock and Num Lock") << (LockMask | numLock);
}

// The user's lock keys are theirs: the text comes out as written, and the locks are as
// they were once the typing is over.
void X11KeyboardTest::typesTheSameWhateverTheLockKeys() {
    QFETCH(unsigned, locks);
    Display* display = m_connection->display();
    const auto lockedNow = [display] {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        return unsigned(state.locked_mods);
    };
    XkbLockModifiers(display, XkbUseCoreKbd, locks, locks);
    XSync(display, False);
    QCOMPARE(lockedNow(), locks);

    const QString text = QStringLiteral("Hello World abc éÉ 1+2");
    QCOMPARE(m_typist.type(text, true, text.toUtf8().size()), text.toUtf8());
    QCOMPARE(m_typist.type(QStringLiteral("Key String"), false, 10), QByteArray("Key String"));
    QTRY_COMPARE(lockedNow(), locks);

    XkbLockModifiers(display, XkbUseCoreKbd, locks, 0);
    XSync(display, False);
}

// Every change of the keyboard map makes every client reload its map: a script's
// characters that the layout lacks are bound all at once, not one change each.
void X11KeyboardTest::scriptBindsItsMissingCharactersInOneChange() {
    waitForSpareKeysGivenBack();
    const int changesBefore = m_keyboard->keyboardMapChanges();
    testing::ScriptFixture fixture(testing::ScriptFixture::Time::Real, m_keyboard.get(), nullptr);
    const QString text = QStringLiteral("a€b✓c→d中e文f字g¶h©i®j±kĀlāmĆnćoŁpłq");
    QCOMPARE(fixture.runScript(text.toUtf8()), QString());
    QCOMPARE(m_typist.receive(text.toUtf8().size()), text.toUtf8());
    QCOMPARE(m_keyboard->keyboardMapChanges(), changesBefore + 1);

    waitForSpareKeysGivenBack();
    QCOMPARE(m_keyboard->keyboardMapChanges(), changesBefore + 2); // given back in one change
}

void X11KeyboardTest::heldRightShiftShifts() {
    m_typist.heldRightShiftShifts();
}

void X11KeyboardTest::keyStateScanCodesAndNames() {
    using namespace platform;
    // Shift without a side is the left one.
    m_keyboard->sendKeyEvent(vk::Shift, 0, 0);
    QVERIFY(m_keyboard->isKeyDown(vk::Shift));
    QVERIFY(m_keyboard->isKeyDown(0xA0));
    m_keyboard->sendKeyEvent(vk::Shift, 0, KeyEventKeyUp);
    QVERIFY(!m_keyboard->isKeyDown(vk::Shift));

    QCOMPARE(m_keyboard->scanCodeOf(0xE8), 0u); // no key
    QCOMPARE(m_keyboard->keyName(0xE8), QString());
    testing::checkUsLayoutLookUps(*m_keyboard);
}

void X11KeyboardTest::followsAKeymapChange() {
    // On a German layout Y and Z swap places, and the umlauts have keys of their own.
    QVERIFY(setLayout(QStringLiteral("de")));
    QTest::qWait(300); // the change reaches this program and the xterm
    QCOMPARE(m_typist.type(QStringLiteral("zyü"), false, 4), QByteArray("zy\xC3\xBC"));
    QVERIFY2(!m_keyboard->spareKeysBound(), "the layout's own keys were not used");
    QCOMPARE(m_keyboard->keyName(m_keyboard->keyForCharacter(U'ü') & 0xFF), QStringLiteral("Ü"));
    // AltGr+Q there: a level the key strings cannot reach, so a spare key types it.
    QCOMPARE(m_typist.type(QStringLiteral("@"), true, 1), QByteArray("@"));

    QVERIFY(setLayout(QStringLiteral("us")));
    QTest::qWait(300);
    QCOMPARE(m_typist.type(QStringLiteral("zy@"), true, 3), QByteArray("zy@"));
}

QTEST_MAIN(X11KeyboardTest)
#include "tst_x11_keyboard.moc"
