// The time from a hot key press to the first character its macro types into foot, with the
// real program: a macro on Ctrl+Alt+K types "x" into a foot terminal whose shell copies
// what it receives into a file. The presses come from a virtual keyboard of the bench's own
// that lives for the whole run, so no keyboard is made (and no first key lost) per press.
// Beside it the same keyboard types "x" into foot directly: the part of the figure that is
// the compositor's, foot's and the shell's, not the program's. A third figure comes from a
// macro on Ctrl+Alt+J whose first character is on no US keyboard, a new one every time:
// the program's keyboard gives the compositor a new keymap before that character.
// Run it in a sway session: bench/sway_hot_keys.sh.

#include "platform/Keyboard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "support/QuilletProcess.h"
#include "support/WaylandTestDesk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;

namespace {

constexpr int kPresses = 20;
constexpr std::uint8_t kKeyK = 'K';
constexpr std::uint8_t kKeyX = 'X';
constexpr std::uint8_t kKeyJ = 'J';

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
    std::printf("  %-34s median %6.2f ms  (fastest %.2f, quartiles %.2f to %.2f, slowest %.2f)\n",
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

// Presses the keys in order, or lets go of them in the opposite order; written at once.
void press(platform::WaylandConnection& connection, platform::WaylandKeyboard& keyboard,
           std::initializer_list<std::uint8_t> keys) {
    for (const std::uint8_t key : keys)
        keyboard.sendKeyEvent(key, 0, 0);
    connection.flush();
}
void release(platform::WaylandConnection& connection, platform::WaylandKeyboard& keyboard,
             std::initializer_list<std::uint8_t> keys) {
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        keyboard.sendKeyEvent(*key, 0, platform::KeyEventKeyUp);
    connection.flush();
}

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
    platform::WaylandKeyboard keyboard(*connection);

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

    using platform::vk::Control;
    using platform::vk::Menu;
    std::vector<qint64> direct;
    std::vector<qint64> hotKey;
    std::vector<qint64> newKey;
    QByteArray expected;
    // The keys stay down until the character has come, as a user's keys often do.
    const auto timeOfKeys = [&](std::initializer_list<std::uint8_t> keys) {
        const qint64 time =
            timeToNextByte(witness, file, [&] { press(*connection, keyboard, keys); });
        release(*connection, keyboard, keys);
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
        const qint64 changed = timeOfKeys({Control, Menu, kKeyJ});
        const qint64 typed = timeOfKeys({kKeyX});
        const qint64 pressed = timeOfKeys({Control, Menu, kKeyK});
        if (typed < 0 || pressed < 0 || changed < 0) {
            std::fprintf(stderr, "press %d: no character arrived\n", i + 1);
            return 1;
        }
        direct.push_back(typed);
        hotKey.push_back(pressed);
        newKey.push_back(changed);
        expected += character + "xx";
    }
    const bool allArrived = witness.received() == expected;
    std::printf("sway hot key to the first character in foot, %d presses (%s):\n", kPresses,
                allArrived ? "every character arrived" : "NOT every character arrived");
    print("Ctrl+Alt+K to the macro's \"x\":", figuresOf(hotKey));
    print("\"x\" typed by the bench itself:", figuresOf(direct));
    print("Ctrl+Alt+J to a new key's character:", figuresOf(newKey));
    quillet->terminate();
    quillet->waitForFinished(5000);
    return allArrived ? 0 : 1;
}
