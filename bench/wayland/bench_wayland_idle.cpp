// Prints the processor time that the window triggers cost on a Wayland desktop while
// nothing happens: the window system of the program (KWin's when the session is KDE
// Plasma's, GNOME's when mutter's remote-desktop service is on the session bus, else the
// wlroots one) and its trigger poll over a
// catalogue of RECORDS macros (default 10000), 100 of them with triggers "Idle window 1"
// to "Idle window 100", at the default interval of 250 ms. The windows are the desktop's:
// bench/wayland_idle_cost.sh opens 50 foot terminals in sway (bench/kde_idle_cost.sh and
// bench/gnome_idle_cost.sh 50 weston-terminals in KWin and GNOME Shell), 25 of them with
// trigger titles, whose macros run (as nothing) at the first ticks and are then already
// handled.
// The figure is this process's user + system time over DURATION seconds (default 60) as
// a percentage of one core, measured once SETTLE seconds (default 5) have passed.

#include "catalogue/MacroCatalogue.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/wayland/GnomeRemoteDesktop.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/GnomeWindowSystem.h"
#include "platform/wayland/KdeDesktop.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "runtime/WindowTriggerPoll.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace quillet;

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int records = setting("RECORDS", 10000);
    const int duration = setting("DURATION", 60);
    const int settle = setting("SETTLE", 5);
    if (records < 100) {
        std::fprintf(stderr, "RECORDS must be at least 100\n");
        return 1;
    }

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("macros.ini")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const int every = records / 100;
    file.write("[Main]\r\nEntries=" + QByteArray::number(records) + "\r\n");
    for (int n = 1; n <= records; ++n) {
        file.write("[Macro" + QByteArray::number(n) + "]\r\nName=idle " + QByteArray::number(n) +
                   "\r\nType=1\r\nFileName=true~~~~\r\n");
        if (n % every == 0)
            file.write("Trigger=Idle window " + QByteArray::number(n / every) + "\r\n");
    }
    file.close();

    QString error;
    std::unique_ptr<platform::wayland::GnomeShellExtension> extension;
    std::unique_ptr<platform::WaylandConnection> connection;
    std::unique_ptr<platform::WindowSystem> system;
    if (platform::KdeDesktop::reachable(nullptr)) {
        connection = platform::WaylandConnection::connect(&error);
        if (connection)
            system = std::make_unique<platform::KdeWindowSystem>(*connection);
    } else if (platform::wayland::GnomeRemoteDesktop::reachable()) {
        extension =
            std::make_unique<platform::wayland::GnomeShellExtension>(QDBusConnection::sessionBus());
        system = std::make_unique<platform::GnomeWindowSystem>(*extension);
    } else {
        connection = platform::WaylandConnection::open(&error);
        if (connection)
            system = std::make_unique<platform::WaylandWindowSystem>(*connection);
    }
    if (!system) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    platform::WindowSystem& windows = *system;
    catalogue::MacroCatalogue catalogue(dir.path() + u'/');
    platform::FakeDialogs dialogs;
    int runs = 0;
    runtime::WindowTriggerPoll poll(catalogue, windows, dialogs, [&runs](int) { ++runs; });
    poll.start();

    double before = 0;
    QElapsedTimer wall;
    QTimer::singleShot(settle * 1000, [&] {
        before = processorSeconds();
        wall.start();
        QTimer::singleShot(duration * 1000, &application, &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    const double used = processorSeconds() - before;
    const double seconds = static_cast<double>(wall.elapsed()) / 1000;
    std::printf("%d records, 100 of them with triggers; %lld windows, %d trigger runs\n", records,
                static_cast<long long>(windows.topLevelWindows().size()), runs);
    std::printf("trigger poll CPU time: %.2f s in %.1f s = %.3f%% of one core\n", used, seconds,
                100 * used / seconds);
    return dialogs.errors.isEmpty() ? 0 : 1;
}
