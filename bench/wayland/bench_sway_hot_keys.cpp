// The time from a hot key press to the first character its macro types into foot, with the
// real program: a macro on Ctrl+Alt+K types "x" into a foot terminal whose shell copies
// what it receives into a file. The presses come from a virtual keyboard of the bench's own
// that lives for the whole run, so no keyboard is made (and no first key lost) per press;
// like a user's keyboard it has a keymap of a common layout (US), not the program's, and
// holds the keys down until the character has come. Beside it the same keyboard types "x"
// into foot directly, twice: the second one shows the part of the figure that is the
// compositor's, foot's and the shell's, not the program's (the first one takes foot back
// to the keymap of this keyboard, which a user's next key does). A third figure comes from a
// macro on Ctrl+Alt+J whose first character is on no US keyboard, a new one every time:
// the program's keyboard gives the compositor a new keymap before that character.
// Run it in a sway session: bench/sway_hot_keys.sh.

#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "support/QuilletProcess.h"
#include "support/WaylandTestDesk.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

using namespace quillet;

namespace {

constexpr int kPresses = 20;
// evdev codes
constexpr std::uint32_t kLeftCtrl = 29;
constexpr std::uint32_t kLeftAlt = 56;
constexpr std::uint32_t kKeyJ = 36;
constexpr std::uint32_t kKeyK = 37;
constexpr std::uint32_t kKeyX = 45;

struct Figures {
    double median = 0;
    double low = 0; // the fastest
    double quartile1 = 0;
    double quartile3 = 0;
    double high = 0; // the slowest
};

Figures figuresOf(std::vector<qint64> nanoseconds) {
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto at = [&](std::size_t i) { return static_cast<double>(nanoseconds[i]) / 1e6; };
    const std::size_t n = nanoseconds.size();
    return {(at(n / 2 - 1) + at(n / 2)) / 2, at(0), at(n / 4), at(n - 1 - n / 4), at(n - 1)};
}

void print(const char* what, const Figures& f) {
    std::printf("  %-36s median %6.2f ms  (fastest %.2f, quartiles %.2f to %.2f, slowest %.2f)\n",
                what, f.median, f.low, f.quartile1, f.quartile3, f.high);
}

// Runs the event loop for a while.
void idle(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// The time from press() to the next byte in the witness file; -1 after 5 s.
qint64 timeToNextByte(const testing::FootWitness& witness, const QString& file,
                      const std::function<void()>& press) {
    const qsizetype before = witness.received().size();
    QFileSystemWatcher watcher({file});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, [&] {
        if (witness.received().size() > before)
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
    QElapsedTimer clock;
    clock.start();
    press();
    // A byte that came before the loop runs still counts.
    if (witness.received().size() == before && loop.exec() != 0)
        return -1;
    return clock.nsecsElapsed();
}

// A keyboard as the user's: a virtual keyboard with the US layout's keymap, its modifiers
// kept by xkbcommon.
class UserKeyboard {
public:
    explicit UserKeyboard(platform::WaylandConnection& connection) : m_connection(connection) {
        m_clock.start();
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
        m_keymap = xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
        if (!m_keymap)
            return;
        m_state = xkb_state_new(m_keymap);
        char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("bench-keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written)
            return;
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
            connection.virtualKeyboardManager(), connection.seat());
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<std::uint32_t>(size));
        close(fd);
        connection.roundtrip();
    }
    ~UserKeyboard() {
        if (m_keyboard)
            zwp_virtual_keyboard_v1_destroy(m_keyboard);
        xkb_state_unref(m_state);
        xkb_keymap_unref(m_keymap);
        m_connection.roundtrip();
    }
    UserKeyboard(const UserKeyboard&) = delete;
    UserKeyboard& operator=(const UserKeyboard&) = delete;

    bool ready() const { return m_keyboard != nullptr; }

    // Presses the keys (evdev codes) in order, or lets go of them in the opposite order;
    // written at once.
    void press(std::initializer_list<std::uint32_t> keys) {
        for (const std::uint32_t key : keys)
            send(key, true);
        m_connection.flush();
    }
    void release(std::initializer_list<std::uint32_t> keys) {
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            send(*key, false);
        m_connection.flush();
    }

private:
    void send(std::uint32_t key, bool down) {
        zwp_virtual_keyboard_v1_key(m_keyboard, static_cast<std::uint32_t>(m_clock.elapsed()), key,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                         : WL_KEYBOARD_KEY_STATE_RELEASED);
        // xkb keycodes are evdev codes plus 8.
        if (xkb_state_update_key(m_state, key + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP) != 0)
            zwp_virtual_keyboard_v1_modifiers(
                m_keyboard, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
                xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    platform::WaylandConnection& m_connection;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        std::fprintf(stderr, "no sway session: run bench/sway_hot_keys.sh\n");
        return 1;
    }
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    QString error;
    auto connection = platform::WaylandConnection::open(&error);
    if (!connection) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    UserKeyboard keyboard(*connection);
    if (!keyboard.ready()) {
        std::fprintf(stderr, "the bench's keyboard cannot be made\n");
        return 1;
    }

    testing::QuilletSandbox sandbox;
    // Ctrl+Alt+K: 0x4000 | 0x8000 | 'K'. At the first run the list window shows, after the
    // shortcuts are bound.
    // Ctrl+Alt+J: 49226.
    if (!sandbox.emptyMacroFolder() || !sandbox.writeFile(QStringLiteral("Typed.key"), "x") ||
        !sandbox.writeFile(QStringLiteral("macros.ini"),
                           "[Main]\nEntries=2\nFirstRun=1\n"
                           "[Macro1]\nName=Typed\nType=4\nFileName=Typed.key\nHotKey=49227\n"
                           "[Macro2]\nName=New Key\nType=4\nFileName=New Key.key\n"
                           "HotKey=49226\n")) {
        std::fprintf(stderr, "the macro folder cannot be written\n");
        return 1;
    }
    QProcess* quillet = sandbox.start({}, &application);
    if (!quillet->waitForStarted() || !testing::waitUntilShown(QStringLiteral("Velmora Quillet"))) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const QString file = sandbox.filePath(QStringLiteral("typed"));
    const testing::FootWitness witness(QStringLiteral("Hot key bench"), file);
    if (!witness.waitUntilFocused()) {
        std::fprintf(stderr, "foot did not show\n");
        return 1;
    }

    std::vector<qint64> direct;
    std::vector<qint64> backToItsKeymap;
    std::vector<qint64> hotKey;
    std::vector<qint64> newKey;
    QByteArray expected;
    // The keys stay down until the character has come, as a user's keys often do.
    const auto timeOfKeys = [&](std::initializer_list<std::uint32_t> keys) {
        const qint64 time = timeToNextByte(witness, file, [&] { keyboard.press(keys); });
        keyboard.release(keys);
        return time;
    };
    for (int i = 0; i < kPresses; ++i) {
        // À, Á, ...: read afresh from the file at every run.
        const QByteArray character = QString(QChar(0xC0 + i)).toUtf8();
        if (!sandbox.writeFile(QStringLiteral("New Key.key"), character)) {
            std::fprintf(stderr, "the macro cannot be written\n");
            return 1;
        }
        // The keymap changes at most once a KeymapChangeInterval: each press finds the
        // program idle, as a user's presses do.
        idle(platform::WaylandKeyboard::KeymapChangeInterval + std::chrono::milliseconds(20));
        const qint64 changed = timeOfKeys({kLeftCtrl, kLeftAlt, kKeyJ});
        const qint64 keymapBack = timeOfKeys({kKeyX});
        const qint64 typed = timeOfKeys({kKeyX});
        const qint64 pressed = timeOfKeys({kLeftCtrl, kLeftAlt, kKeyK});
        if (keymapBack < 0 || typed < 0 || pressed < 0 || changed < 0) {
            std::fprintf(stderr, "press %d: no character arrived\n", i + 1);
            return 1;
        }
        direct.push_back(typed);
        backToItsKeymap.push_back(keymapBack);
        hotKey.push_back(pressed);
        newKey.push_back(changed);
        expected += character + "xxx";
    }
    const bool allArrived = witness.received() == expected;
    std::printf("sway hot key to the first character in foot, %d presses (%s):\n", kPresses,
                allArrived ? "every character arrived" : "NOT every character arrived");
    print("Ctrl+Alt+K to the macro's \"x\":", figuresOf(hotKey));
    print("\"x\" typed by the bench's keyboard:", figuresOf(direct));
    print("the same after the macro's keys:", figuresOf(backToItsKeymap));
    print("Ctrl+Alt+J to a new key's character:", figuresOf(newKey));
    quillet->terminate();
    quillet->waitForFinished(5000);
    return allArrived ? 0 : 1;
}
