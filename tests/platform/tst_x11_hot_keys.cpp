/*
 * Tests X11HotKeys against a live X server. Presses come from xdotool and keymap changes from
 * xmodmap, while a raw Xlib connection (m_probe) reads the server's state. initTestCase registers
 * a sentinel Ctrl+Alt+Q. pressedBy presses a combination followed by the sentinel and returns the
 * ids delivered before the sentinel, so a missing press can be asserted without a fixed sleep.
 * Registration releases its id at scope exit, and small local structs with destructors undo lock
 * keys and keymap edits even when a QVERIFY returns early. The cases cover plain combinations,
 * lock-key states, conflicts with other clients, debug tracing and mapping changes.
 */
#include "app/HotKeyBank.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Log.h"
#include "runtime/RuntimeFlags.h"
#include "support/CatalogueFixture.h"
#include "support/X11TestDesk.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string_view>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace quillet;
using platform::ModAlt;
using platform::ModControl;
using platform::ModShift;
using platform::X11HotKeys;

namespace {

bool run(const QString& program, const QStringList& arguments) {
    // True only for a normal exit with status 0; a program that cannot start or that crashes
    // yields a negative code.
    return QProcess::execute(program, arguments) == 0;
}

bool xdotoolKey(const QString& combination) {
    return testing::xdotool({QStringLiteral("key"), combination}).succeeded;
}

// The debug lines of quillet.x11 while it lives, as QT_LOGGING_RULES would turn them on.
class X11DebugLines {
public:
    // s_lines is static because the message handler is a plain function pointer with no object to
    // reach. It is cleared so that lines from an earlier instance do not count.
    X11DebugLines() {
        QLoggingCategory::setFilterRules(QStringLiteral("quillet.x11.debug=true"));
        s_lines.clear();
        m_previous = qInstallMessageHandler(&keep);
    }
    ~X11DebugLines() {
        // Puts back whatever handler was installed before this object.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules({});
    }
    bool anyStartsWith(const char* start) const {
        return std::any_of(s_lines.begin(), s_lines.end(), [start](const QString& line) {
            return line.startsWith(QLatin1StringView(start));
        });
    }
    QString all() const { return s_lines.join(u'\n'); }

private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // Only debug messages of category "quillet.x11" are kept; every other message is dropped
        // here, not passed to the previous handler.
        if (type == QtDebugMsg && context.category == std::string_view("quillet.x11"))
            s_lines.append(text);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// The modifier state the server reports right now.
unsigned modifierState(Display* display) {
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    // The low eight bits are the Shift through Mod5 modifier masks; the pointer-button bits above
    // them are cut off.
    return mask & 0xFF;
}

// Whether a raw client can grab the combination on the root window (and then holds it).
bool grabs(Display* display, KeySym keysym, unsigned modifiers) {
    // failures is static because the error handler is a captureless lambda used as a plain
    // function pointer. It is reset on each call.
    static int failures;
    failures = 0;
    // This flush lets errors from earlier requests arrive under the old handler, so they are not
    // counted as failures of this grab.
    XSync(display, False);
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        ++failures;
        return 0;
    });
    XGrabKey(display, XKeysymToKeycode(display, keysym), modifiers, DefaultRootWindow(display),
             False, GrabModeAsync, GrabModeAsync);
    // Grab errors come back asynchronously; this round trip makes a refusal reach the counting
    // handler before it is removed.
    XSync(display, False);
    XSetErrorHandler(previous);
    return failures == 0;
}

struct DisplayCloser {
    // Lets DisplayPtr close the connection when it goes out of scope.
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

} // namespace

class X11HotKeysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<X11HotKeys> m_hotKeys;
    DisplayPtr m_probe; // a plain client that looks at the server
    // Id of the Ctrl+Alt+Q registration from initTestCase; it marks the end of each pressedBy.
    int m_sentinel = 0;

    // Presses combination and then the sentinel shortcut; returns the ids that hotKeys
    // delivered before the sentinel arrived. The server handles both in order, so a
    // press that was going to arrive has arrived by then.
    QList<int> pressedBy(const QString& combination, X11HotKeys& hotKeys) {
        // hotKeys may be m_hotKeys itself, in which case this spy also sees the sentinel; that id
        // is filtered out below.
        QSignalSpy spy(&hotKeys, &platform::HotKeys::pressed);
        QSignalSpy sentinel(m_hotKeys.get(), &platform::HotKeys::pressed);
        if (!xdotoolKey(combination) || !xdotoolKey(QStringLiteral("ctrl+alt+q")))
            return {-1};
        const auto arrived = [&] {
            for (const auto& arguments : sentinel)
                if (arguments.at(0).toInt() == m_sentinel)
                    return true;
            return false;
        };
        // wait returns on any pressed signal, which may be the combination rather than the
        // sentinel. The loop therefore keeps checking for up to 100 × 50 ms = 5 s.
        for (int i = 0; i < 100 && !arrived(); ++i)
            sentinel.wait(50);
        if (!arrived())
            return {-2};
        QList<int> ids;
        for (const auto& arguments : spy)
            if (arguments.at(0).toInt() != m_sentinel)
                ids.append(arguments.at(0).toInt());
        return ids;
    }
    QList<int> pressedBy(const QString& combination) { return pressedBy(combination, *m_hotKeys); }

    // A registration that is given up when the test ends, however it ends.
    struct Registration {
        X11HotKeys& hotKeys;
        int id;
        bool ok;
        Registration(X11HotKeys& keys, std::uint32_t modifiers, std::uint8_t virtualKey)
            : hotKeys(keys), id(keys.acquireId()),
              ok(keys.registerHotKey(id, modifiers, virtualKey)) {}
        ~Registration() { hotKeys.releaseId(id); }
    };

    bool waitForRegrab() {
        // The spy waits up to 5 s while the event loop runs, so the mapping change queued by
        // xmodmap is handled within the wait.
        QSignalSpy applied(m_hotKeys.get(), &X11HotKeys::keyboardMappingApplied);
        return applied.wait(5000);
    }

private slots:
    void initTestCase() {
        m_hotKeys = X11HotKeys::open();
        QVERIFY(m_hotKeys);
        m_probe.reset(XOpenDisplay(nullptr));
        QVERIFY(m_probe);
        m_sentinel = m_hotKeys->acquireId();
        // Held for the whole run; pressedBy depends on it, and its id never appears in its
        // results.
        QVERIFY(m_hotKeys->registerHotKey(m_sentinel, ModControl | ModAlt, 'Q'));
    }
    void cleanupTestCase() { m_hotKeys.reset(); }

    void pressFiresTheRegisteredCombination_data() {
        QTest::addColumn<uint>("modifiers");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("otherModifiers");
        // otherModifiers is the same key with a different modifier set, which must not fire the
        // registration.
        QTest::newRow("Ctrl+Alt+H") << uint(ModControl | ModAlt) << int('H') << "ctrl+alt+h"
                                    << "ctrl+alt+shift+h";
        QTest::newRow("Shift+Ctrl+F12") << uint(ModControl | ModShift) << 0x7B << "ctrl+shift+F12"
                                        << "ctrl+F12";
        QTest::newRow("Alt+semicolon") << uint(ModAlt) << 0xBA << "alt+semicolon"
                                       << "semicolon";
        QTest::newRow("Ctrl+keypad plus") << uint(ModControl) << 0x6B << "ctrl+KP_Add"
                                          << "alt+KP_Add";
        QTest::newRow("bare F8") << 0u << 0x77 << "F8"
                                 << "shift+F8";
        QTest::newRow("Shift+digit") << uint(ModShift) << int('5') << "shift+5"
                                     << "5";
    }
    void pressFiresTheRegisteredCombination() {
        QFETCH(uint, modifiers);
        QFETCH(int, virtualKey);
        QFETCH(QString, press);
        QFETCH(QString, otherModifiers);
        {
            // Scoped so that the registration is released before the last check, which proves the
            // grab is gone.
            Registration key(*m_hotKeys, modifiers, static_cast<std::uint8_t>(virtualKey));
            QVERIFY(key.ok);
            QCOMPARE(pressedBy(press), QList<int>{key.id});
            QCOMPARE(pressedBy(otherModifiers), QList<int>{});
        }
        QCOMPARE(pressedBy(press), QList<int>{});
    }

    // "The key never arrived" is traced with QT_LOGGING_RULES: the grab, the press the
    // server delivered and the ungrab each leave a line; by default nothing is written.
    void grabsAndPressesAreTracedWhenAskedFor() {
        // Debug output is off until X11DebugLines turns it on.
        QVERIFY(!platform::x11::lcX11().isDebugEnabled());
        // Created before the registration so that the grab line is captured as well as the ungrab
        // line.
        X11DebugLines log;
        {
            Registration key(*m_hotKeys, ModControl | ModAlt, 'H');
            QVERIFY(key.ok);
            QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+h")), QList<int>{key.id});
        }
        for (const char* line : {"grabbed keycode", "key press on the root", "ungrabbed keycode"})
            QVERIFY2(
                log.anyStartsWith(line),
                qPrintable(QString::fromLatin1(line) + QStringLiteral("\nnot in:\n") + log.all()));
    }

    void unknownKeysDoNotRegister() {
        // Each temporary is destroyed at the end of its full expression, releasing the id it
        // acquired.
        QVERIFY(!Registration(*m_hotKeys, ModControl, 0x07).ok); // no such virtual key
        QVERIFY(!Registration(*m_hotKeys, ModControl, 0x87).ok); // F24: no key on the map
    }

    void secondRegistrationHereFails() {
        Registration first(*m_hotKeys, ModControl | ModAlt, 'H');
        QVERIFY(first.ok);
        QVERIFY(!Registration(*m_hotKeys, ModControl | ModAlt, 'H').ok);
        // Neither the failure nor giving up its id takes the first one's grab away.
        QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+h")), QList<int>{first.id});
    }

    void bankRebindsToTheChangedShortcut() {
        testing::CatalogueFixture fixture;
        runtime::RuntimeFlags flags;
        QList<int> runs;
        app::HotKeyBank bank(
            *m_hotKeys, fixture.fake.keyboard, fixture.fake.dialogs, fixture.catalogue, flags,
            [] {}, [&](int n) { runs.append(n); });

        // 49224 and 49226 differ by 2, as the virtual keys 'H' and 'J' do.
        fixture.writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=49224\n"); // Ctrl+Alt+H
        bank.bindHotKeySlots();
        pressedBy(QStringLiteral("ctrl+alt+h"));
        // The callback receives the number of the macro, here Macro1.
        QCOMPARE(runs, QList<int>{1});

        fixture.writeCatalogue("[Main]\nEntries=1\n[Macro1]\nHotKey=49226\n"); // Ctrl+Alt+J
        bank.bindHotKeySlots();
        // After rebinding, the old combination no longer runs the macro.
        pressedBy(QStringLiteral("ctrl+alt+h"));
        QCOMPARE(runs, QList<int>{1});
        pressedBy(QStringLiteral("ctrl+alt+j"));
        QCOMPARE(runs, (QList<int>{1, 1}));
        QVERIFY(fixture.fake.dialogs.errors.isEmpty());
    }

    void combinationHeldByAnotherProcessFails() {
        auto other = X11HotKeys::open();
        QVERIFY(other);
        const int theirs = other->acquireId();
        QVERIFY(other->registerHotKey(theirs, ModControl | ModAlt, 'K'));
        QVERIFY(!Registration(*m_hotKeys, ModControl | ModAlt, 'K').ok);
        // The press goes to the holder only.
        QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+k"), *other), QList<int>{theirs});
        // This spy on m_hotKeys may only see the sentinel id.
        QSignalSpy spy(m_hotKeys.get(), &platform::HotKeys::pressed);
        pressedBy(QStringLiteral("ctrl+alt+k"));
        for (const auto& arguments : spy)
            QCOMPARE(arguments.at(0).toInt(), m_sentinel);
        // Once it is given up, the combination is ours to take.
        other.reset();
        // Succeeds only because the other instance's grab is released when it is destroyed.
        Registration ours(*m_hotKeys, ModControl | ModAlt, 'K');
        QVERIFY(ours.ok);
        QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+k")), QList<int>{ours.id});
    }

    void partlyHeldCombinationFailsAndLeavesNoGrab() {
        // Another client holds the combination only for Caps Lock on.
        DisplayPtr holder(XOpenDisplay(nullptr));
        QVERIFY(holder);
        // X key grabs match the modifier state exactly, so this grab covers Ctrl+Alt+M only with
        // Caps Lock on. X11HotKeys must also grab the lock-key variants, and this one conflicts.
        QVERIFY(grabs(holder.get(), XK_m, ControlMask | Mod1Mask | LockMask));
        QVERIFY(!Registration(*m_hotKeys, ModControl | ModAlt, 'M').ok);
        // The lock states that were granted before the refusal were given back.
        DisplayPtr third(XOpenDisplay(nullptr));
        QVERIFY(third);
        // A plain Ctrl+Alt+M grab can succeed only if X11HotKeys released the variants it had
        // already been granted.
        QVERIFY(grabs(third.get(), XK_m, ControlMask | Mod1Mask));
    }

    void worksWithALockKeyOn_data() {
        QTest::addColumn<QString>("lockKey");
        QTest::newRow("Num Lock") << "Num_Lock";
        QTest::newRow("Caps Lock") << "Caps_Lock";
    }
    void worksWithALockKeyOn() {
        QFETCH(QString, lockKey);
        Registration key(*m_hotKeys, ModControl | ModAlt, 'H');
        QVERIFY(key.ok);
        const unsigned before = modifierState(m_probe.get());
        QVERIFY(xdotoolKey(lockKey));
        // The lock is toggled back off at scope exit, even when a later check returns early.
        struct LockOff {
            QString key;
            ~LockOff() { xdotoolKey(key); }
        } lockOff{lockKey};
        QVERIFY(modifierState(m_probe.get()) != before); // the lock really is on
        QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+h")), QList<int>{key.id});
    }

    void survivesAKeyboardMappingChange() {
        Registration key(*m_hotKeys, ModControl | ModAlt, 'H');
        QVERIFY(key.ok);
        // Keycodes are looked up before the swap; afterwards they type each other's letters.
        const int h = XKeysymToKeycode(m_probe.get(), XK_h);
        const int j = XKeysymToKeycode(m_probe.get(), XK_j);
        const auto swap = [&](const char* onH, const char* onJ) {
            return run(QStringLiteral("xmodmap"),
                       {QStringLiteral("-e"), QStringLiteral("keycode %1 = %2").arg(h).arg(onH),
                        QStringLiteral("-e"), QStringLiteral("keycode %1 = %2").arg(j).arg(onJ)});
        };
        QVERIFY(swap("j J", "h H"));
        struct Restore {
            std::function<bool()> undo;
            ~Restore() { undo(); }
        } restore{[&] { return swap("h H", "j J"); }};
        // X11HotKeys must grab again for the new mapping before the presses below mean anything.
        QVERIFY(waitForRegrab());
        // The key that typed h before now types j: it no longer starts anything.
        QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+j")), QList<int>{});
        // xdotool resolves "h" to the keycode that now types it, and the regrab follows that
        // keycode.
        QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+h")), QList<int>{key.id});
    }

    void followsALockKeyAddedToTheModifiers() {
        // Scroll Lock is no modifier on this server at first; once it becomes one, its
        // states are grabbed as well.
        Registration key(*m_hotKeys, ModControl | ModAlt, 'H');
        QVERIFY(key.ok);
        QVERIFY(run(QStringLiteral("xmodmap"),
                    {QStringLiteral("-e"), QStringLiteral("add mod3 = Scroll_Lock")}));
        struct Restore {
            ~Restore() {
                run(QStringLiteral("xmodmap"),
                    {QStringLiteral("-e"), QStringLiteral("remove mod3 = Scroll_Lock")});
            }
        } restore;
        QVERIFY(waitForRegrab());
        const unsigned before = modifierState(m_probe.get());
        QVERIFY(xdotoolKey(QStringLiteral("Scroll_Lock")));
        struct LockOff {
            ~LockOff() { xdotoolKey(QStringLiteral("Scroll_Lock")); }
        } lockOff;
        // Some servers give Scroll Lock no modifier bit, and then there is no second state to
        // test.
        if (modifierState(m_probe.get()) == before)
            QSKIP("this server's Scroll Lock sets no modifier");
        QCOMPARE(pressedBy(QStringLiteral("ctrl+alt+h")), QList<int>{key.id});
    }
};

QTEST_GUILESS_MAIN(X11HotKeysTest)
#include "tst_x11_hot_keys.moc"
