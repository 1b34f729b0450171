#include "platform/wayland/KdeDesktop.h"
#include "support/TypedKeyboardCases.h"
#include "support/TypedText.h"
#include "support/WestonTerminal.h"
#include "support/WitnessTypist.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillet;
using platform::KdeKeyboard;

class KdeKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesIntoTerminal_data();
    void typesIntoTerminal();
    void longTextArrivesWhole();
    void characterNoKeyTypesIsAnError();
    void heldRightShiftShifts();
    void keyStateScanCodesAndNames();
    void followsTheCurrentLayout();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::KdeDesktop> m_desktop;
    std::unique_ptr<testing::WestonWitness> m_witness;
    testing::WitnessTypist m_typist{[this] { return m_witness->received(); }};
};

void KdeKeyboardTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        QSKIP("no Wayland session: run under scripts/with-kwin");
    testing::witnessesWriteUtf8();
    QString error;
    m_desktop = platform::KdeDesktop::open(&error);
    QVERIFY2(m_desktop, qPrintable(error));
    m_typist.use(m_desktop->keyboard());
    m_witness = std::make_unique<testing::WestonWitness>(QStringLiteral("Keyboard Witness"),
                                                         m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(m_witness->waitUntilFocused(m_desktop->windows()));
}

void KdeKeyboardTest::cleanupTestCase() {
    m_witness.reset();
    m_desktop.reset();
}

// The session's layout is US with AltGr (scripts/with-kwin): é is AltGr+e, É AltGr+Shift+e,
// € AltGr+5.
void KdeKeyboardTest::typesIntoTerminal_data() {
    testing::addTypedRows(
        {testing::typedOnEveryDesktop(),
         {
             {"AltGr with Shift", QStringLiteral("ÉéE"), QStringLiteral("ÉéE").toUtf8(), true},
             // AltGr goes up with its character: the next plain key types
             // its own character.
             {"plain keys between AltGr ones", QStringLiteral("aéb€c5"),
              QStringLiteral("aéb€c5").toUtf8(), true},
         }});
}

void KdeKeyboardTest::typesIntoTerminal() {
    m_typist.typeRow();
}

// Far more key events than the connection's buffer holds, sent as fast as KWin reads them:
// the connection stays up and nothing is lost.
void KdeKeyboardTest::longTextArrivesWhole() {
    QString text;
    for (int i = 0; text.size() < 4000; ++i)
        text += QStringLiteral("Line %1: quick brown fox, é€ {}!\t").arg(i);
    const QString difference = m_typist.typeWhole(text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Never a character lost without a word: typing stops at it with a message that names it,
// after everything before it, and leaves no key down.
void KdeKeyboardTest::characterNoKeyTypesIsAnError() {
    const QString message = m_typist.refusal(QStringLiteral("ab中cd"), true);
    QCOMPARE(message, KdeKeyboard::cannotTypeMessage(U'中'));
    QVERIFY2(message.contains(QStringLiteral("\"中\" (U+4E2D)")), qPrintable(message));
    QCOMPARE(m_typist.receive(2), QByteArray("ab"));
    QVERIFY(!m_desktop->keyboard().anyKeyDown());
    QCOMPARE(m_typist.type(QStringLiteral("é1"), false, 3), QStringLiteral("é1").toUtf8());
}

void KdeKeyboardTest::heldRightShiftShifts() {
    m_typist.heldRightShiftShifts();
}

void KdeKeyboardTest::keyStateScanCodesAndNames() {
    testing::checkUsLayoutLookUps(m_desktop->keyboard());
}

namespace {

// Makes layout index of the session's layouts the current one, as the user's layout
// switcher does.
bool setLayout(uint index) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
        QStringLiteral("org.kde.KeyboardLayouts"), QStringLiteral("setLayout"));
    message.setArguments({index});
    const QDBusReply<bool> set = QDBusConnection::sessionBus().call(message);
    return set.isValid() && set.value();
}

} // namespace

// The session has a German layout second (scripts/with-kwin): z and y swap their keys, @ is
// AltGr+q, ß and ä have keys of their own. Keys typed after a switch are the new layout's.
void KdeKeyboardTest::followsTheCurrentLayout() {
    KdeKeyboard& keyboard = m_desktop->keyboard();
    QVERIFY(setLayout(1));
    QTRY_COMPARE(keyboard.layout(), 1u);
    QCOMPARE(m_typist.type(QStringLiteral("zy@ßä"), true, 7), QStringLiteral("zy@ßä").toUtf8());
    QCOMPARE(keyboard.keyName('Z'), QStringLiteral("Z"));
    QCOMPARE(keyboard.scanCodeOf('Z'), 21u);
    QVERIFY(setLayout(0));
    QTRY_COMPARE(keyboard.layout(), 0u);
    QCOMPARE(m_typist.type(QStringLiteral("zy€"), true, 5), QStringLiteral("zy€").toUtf8());
    QCOMPARE(keyboard.scanCodeOf('Z'), 44u);
}

QTEST_GUILESS_MAIN(KdeKeyboardTest)
#include "tst_kde_keyboard.moc"
