#include "X11TestDesk.h"
#include "keys/SendKey.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"
#include "runtime/ScriptFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using namespace quillet;
using platform::X11Keyboard;

namespace {

// The symbols of every keycode, as the server has them now.
std::vector<std::vector<unsigned long>> keyboardMap(Display* display) {
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask | XkbKeyTypesMask, XkbUseCoreKbd);
    std::vector<std::vector<unsigned long>> map;
    for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
        const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
        map.emplace_back(syms, syms + XkbKeyNumSyms(xkb, keycode));
    }
    XkbFreeKeyboard(xkb, 0, True);
    return map;
}

bool setLayout(const QString& layout) {
    return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout}) == 0;
}

// Text over an alphabet of ASCII, Latin-1, signs no US key has, and more CJK characters
// than there are spare keys, so that bindings are replaced while it is typed.
QString mixedText(int length) {
    QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
                                      "éüßÄÖ€✓→");
    for (char16_t cjk = 0x4E00; cjk < 0x4E00 + 60; ++cjk)
        alphabet += QChar(cjk);
    QString text;
    quint32 seed = 12345;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int pick = int((seed >> 8) % 1000);
        // Mostly ASCII, as real text is.
        const int index = pick < 800 ? pick % 95 : 95 + pick % (alphabet.size() - 95);
        text += alphabet[index];
    }
    return text;
}

// Where two texts part, with some context, for a failure message.
QString firstDifference(const QByteArray& received, const QByteArray& expected) {
    qsizetype at = 0;
    while (at < received.size() && at < expected.size() && received[at] == expected[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 12);
    return QStringLiteral("%1 of %2 bytes received; they part at byte %3: \"%4\" instead of \"%5\"")
        .arg(received.size())
        .arg(expected.size())
        .arg(at)
        .arg(QString::fromUtf8(received.mid(from, 40)), QString::fromUtf8(expected.mid(from, 40)));
}

} // namespace

class TestX11Keyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesIntoXterm_data();
    void typesIntoXterm();
    void longTextArrivesWholeAndSpareKeysAreRestored();
    void scriptBindsItsMissingCharactersInOneChange();
    void keyStateScanCodesAndNames();
    void followsAKeymapChange();

private:
    // Types text through the synthesizer the way scripts do (one character a call),
    // or as one key string, and returns what the xterm received meanwhile (an empty text:
    // what was typed otherwise).
    QByteArray typeAndReceive(const QString& text, bool perCharacter, qsizetype expectedBytes);

    QTemporaryDir m_dir;
    std::unique_ptr<platform::X11Connection> m_connection;
    std::unique_ptr<X11Keyboard> m_keyboard;
    keys::SendKeyState m_state;
    std::unique_ptr<keys::SendKey> m_sendKey;
    std::unique_ptr<desk::XtermWitness> m_xterm;
    qsizetype m_seen = 0;
};

void TestX11Keyboard::initTestCase() {
    // The witness writes what it receives as UTF-8.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    QString error;
    m_connection = platform::X11Connection::open({}, &error);
    QVERIFY2(m_connection, qPrintable(error));
    m_keyboard = std::make_unique<X11Keyboard>(*m_connection);
    m_sendKey = std::make_unique<keys::SendKey>(*m_keyboard, m_state);
    m_xterm = std::make_unique<desk::XtermWitness>(QStringLiteral("Keyboard Witness"),
                                                   m_dir.filePath(QStringLiteral("typed")));
    QVERIFY(m_xterm->ready());
    m_xterm->focus();
}

void TestX11Keyboard::cleanupTestCase() {
    m_xterm.reset();
    setLayout(QStringLiteral("us"));
}

QByteArray TestX11Keyboard::typeAndReceive(const QString& text, bool perCharacter,
                                           qsizetype expectedBytes) {
    if (text.isEmpty()) {
        // typed already
    } else if (perCharacter) {
        // As scripts type their text: prefix characters too are typed as they are.
        m_sendKey->setTokensOnly(true);
        m_sendKey->prepareToType(text);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
            m_sendKey->send(QStringView(text).mid(i, length));
            i += length - 1;
        }
        m_sendKey->setTokensOnly(false);
    } else {
        m_sendKey->send(text);
    }
    // Everything sent has arrived once the file stops growing at the expected size or
    // beyond; a short wait more shows anything extra.
    QByteArray received;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        received = m_xterm->received().mid(m_seen);
        if (received.size() >= expectedBytes)
            break;
        QTest::qWait(20);
    }
    QTest::qWait(100);
    received = m_xterm->received().mid(m_seen);
    m_seen += received.size();
    return received;
}

void TestX11Keyboard::typesIntoXterm_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("perCharacter");

    QTest::newRow("letters in both cases")
        << QStringLiteral("abcXYZ qQ") << QByteArray("abcXYZ qQ") << false;
    QTest::newRow("digits") << QStringLiteral("0123456789") << QByteArray("0123456789") << false;
    QTest::newRow("punctuation needing Shift")
        << QStringLiteral("!\"#$%&*()_+:<>?|") << QByteArray("!\"#$%&*()_+:<>?|") << true;
    QTest::newRow("prefixes typed literally with braces alone")
        << QStringLiteral("{") << QByteArray("{") << false;
    QTest::newRow("Enter and Tab")
        << QStringLiteral("a{ENTER}b{TAB}c") << QByteArray("a\rb\tc") << false;
    // The line feed is Ctrl+Enter, as on the layouts of other systems; xterm sends it on.
    QTest::newRow("a script's line break")
        << QStringLiteral("a\r\nb") << QByteArray("a\r\nb") << true;
    QTest::newRow("Ctrl prefix") << QStringLiteral("^c") << QByteArray("\x03") << false;
    QTest::newRow("Latin-1 letters")
        << QStringLiteral("éüß") << QStringLiteral("éüß").toUtf8() << false;
    QTest::newRow("characters no key has")
        << QStringLiteral("€✓中") << QStringLiteral("€✓中").toUtf8() << true;
    QTest::newRow("outside the basic plane")
        << QStringLiteral("a😀b") << QStringLiteral("a😀b").toUtf8() << true;
    QTest::newRow("shifted characters no key has")
        << QStringLiteral("~ÉÜ") << QStringLiteral("ÉÜ").toUtf8() << false;
}

void TestX11Keyboard::typesIntoXterm() {
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(bool, perCharacter);
    QCOMPARE(typeAndReceive(keys, perCharacter, expected.size()), expected);
}

void TestX11Keyboard::longTextArrivesWholeAndSpareKeysAreRestored() {
    // Settle: bindings of the earlier cases are given back first.
    QTRY_VERIFY_WITH_TIMEOUT(!m_keyboard->spareKeysBound(), 5000);
    QTest::qWait(200);
    const auto mapBefore = keyboardMap(m_connection->display());

    const QString text = mixedText(4000);
    const QByteArray expected = text.toUtf8();
    const QByteArray received = typeAndReceive(text, true, expected.size());
    QVERIFY2(received == expected, qPrintable(firstDifference(received, expected)));

    QTRY_VERIFY_WITH_TIMEOUT(!m_keyboard->spareKeysBound(), 5000);
    QTest::qWait(100);
    QVERIFY(keyboardMap(m_connection->display()) == mapBefore);
}

// Every change of the keyboard map makes every client reload its map: a script's
// characters that the layout lacks are bound all at once, not one change each.
void TestX11Keyboard::scriptBindsItsMissingCharactersInOneChange() {
    QTRY_VERIFY_WITH_TIMEOUT(!m_keyboard->spareKeysBound(), 5000);
    const int changesBefore = m_keyboard->keyboardMapChanges();
    testing::ScriptFixture fixture(testing::ScriptFixture::Time::Real, m_keyboard.get(), nullptr);
    const QString text = QStringLiteral("a€b✓c→d中e文f字g¶h©i®j±kĀlāmĆnćoŁpłq");
    QCOMPARE(fixture.runScript(text.toUtf8()), QString());
    QCOMPARE(typeAndReceive({}, false, text.toUtf8().size()), text.toUtf8());
    QCOMPARE(m_keyboard->keyboardMapChanges(), changesBefore + 1);

    QTRY_VERIFY_WITH_TIMEOUT(!m_keyboard->spareKeysBound(), 5000);
    QCOMPARE(m_keyboard->keyboardMapChanges(), changesBefore + 2); // given back in one change
}

void TestX11Keyboard::keyStateScanCodesAndNames() {
    using namespace platform;
    QVERIFY(!m_keyboard->isKeyDown(vk::Shift));
    m_keyboard->sendKeyEvent(vk::Shift, 0, 0);
    QVERIFY(m_keyboard->isKeyDown(vk::Shift));
    QVERIFY(m_keyboard->isKeyDown(0xA0)); // the left Shift in particular
    m_keyboard->sendKeyEvent(vk::Shift, 0, KeyEventKeyUp);
    QVERIFY(!m_keyboard->isKeyDown(vk::Shift));

    // evdev keycodes less 8 are the scan codes of set 1.
    QCOMPARE(m_keyboard->scanCodeOf('A'), 0x1Eu);
    QCOMPARE(m_keyboard->scanCodeOf(vk::Return), 0x1Cu);
    QCOMPARE(m_keyboard->scanCodeOf(vk::Escape), 0x01u);
    QCOMPARE(m_keyboard->scanCodeOf(0xE8), 0u); // no key

    QCOMPARE(m_keyboard->keyName('Q'), QStringLiteral("Q"));
    QCOMPARE(m_keyboard->keyName(0xBA), QStringLiteral(";"));
    QCOMPARE(m_keyboard->keyName(0x14), QStringLiteral("Caps_Lock"));
    QCOMPARE(m_keyboard->keyName(0xE8), QString());
}

void TestX11Keyboard::followsAKeymapChange() {
    // On a German layout Y and Z swap places, and the umlauts have keys of their own.
    QVERIFY(setLayout(QStringLiteral("de")));
    QTest::qWait(300); // the change reaches this program and the xterm
    QCOMPARE(typeAndReceive(QStringLiteral("zyü"), false, 4), QByteArray("zy\xC3\xBC"));
    QVERIFY2(!m_keyboard->spareKeysBound(), "the layout's own keys were not used");
    QCOMPARE(m_keyboard->keyName(m_keyboard->keyForCharacter(U'ü') & 0xFF), QStringLiteral("Ü"));
    // AltGr+Q there: a level the key strings cannot reach, so a spare key types it.
    QCOMPARE(typeAndReceive(QStringLiteral("@"), true, 1), QByteArray("@"));

    QVERIFY(setLayout(QStringLiteral("us")));
    QTest::qWait(300);
    QCOMPARE(typeAndReceive(QStringLiteral("zy@"), true, 3), QByteArray("zy@"));
}

QTEST_MAIN(TestX11Keyboard)
#include "tst_x11_keyboard.moc"
