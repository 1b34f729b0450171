#include "app/CommandLine.h"
#include "app/DesktopChoice.h"
#include "app/HelpPages.h"
#include "app/ProductInfo.h"
#include "app/widgets/MessageBoxes.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/QuilletApplication.h"
#include "app/widgets/TrayHostWatch.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/FileAccess.h"
#include "platform/wayland/GnomeDesktop.h"
#include "platform/wayland/KdeDesktop.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/X11Desktop.h"

#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillet;

namespace {

// A desktop the program can run on. Each is asked in turn; the first one that can be
// reached is the one.
struct BackEnd {
    const char* desktop; // as the user knows it: "Quillet runs on <desktop>"
    const char* qtPlatform;
    // The environment variable a session of this desktop sets: a session that has it but
    // cannot be used is named to the user even when another back end runs instead.
    const char* sessionVariable;
    // The variable every session of its kind sets: back ends of one kind serve the same
    // session, and once one of them serves it what the others lack there is no news.
    const char* sessionKind;
    // Asked before Qt starts, since Qt ends the process without a word when it finds no
    // display; why tells the user what is missing.
    bool (*reachable)(QString* why);
    std::unique_ptr<platform::Desktop> (*open)(QString* error);
    // What it means for the user when this desktop serves in place of their own session.
    const char* asFallback;
};

const char* const kAsWaylandProgram =
    "Quillet runs as a Wayland program instead: its macros type only into Wayland programs, "
    "its window triggers see only their windows, and it cannot record.";

// A Wayland session usually offers Xwayland too, which would serve only X programs: the
// Wayland back ends come first. Each Wayland desktop checks that the session is its own
// before anything else; GNOME's is known by mutter's service on the session bus, and
// gnome-session marks its sessions with GNOME_DESKTOP_SESSION_ID.
const BackEnd backEnds[] = {
    {"KDE Plasma on Wayland", "wayland", "WAYLAND_DISPLAY", "WAYLAND_DISPLAY",
     &platform::KdeDesktop::reachable,
     [](QString* error) -> std::unique_ptr<platform::Desktop> {
         return platform::KdeDesktop::open(error);
     },
     kAsWaylandProgram},
    {"GNOME", "wayland", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY",
     &platform::GnomeDesktop::reachable,
     [](QString* error) -> std::unique_ptr<platform::Desktop> {
         return platform::GnomeDesktop::open(error);
     },
     kAsWaylandProgram},
    {"a Wayland desktop built on wlroots", "wayland", "WAYLAND_DISPLAY", "WAYLAND_DISPLAY",
     &platform::WaylandDesktop::reachable,
     [](QString* error) -> std::unique_ptr<platform::Desktop> {
         return platform::WaylandDesktop::open(error);
     },
     kAsWaylandProgram},
    {"an X11 desktop", "xcb", "DISPLAY", "DISPLAY", &platform::X11Desktop::reachable,
     [](QString* error) -> std::unique_ptr<platform::Desktop> {
         return platform::X11Desktop::open({}, error);
     },
     "Quillet runs as an X11 program (through Xwayland) instead, and reaches only X11 "
     "programs: its macros type only into them, its window triggers, <<LOOKFOR:>> and "
     "<<FOCUS:>> see only their windows, its hot keys work only while one of them has the "
     "focus, and a recording takes in only what you do in them."},
};

app::DesktopChoice chooseBackEnd() {
    QList<app::DesktopCandidate> candidates;
    for (const BackEnd& backEnd : backEnds)
        candidates.append({QString::fromLatin1(backEnd.desktop),
                           QString::fromLatin1(backEnd.sessionKind),
                           !qEnvironmentVariableIsEmpty(backEnd.sessionVariable), backEnd.reachable,
                           QString::fromUtf8(backEnd.asFallback)});
    return app::chooseDesktop(candidates);
}

// The Qt platforms of the user's own sessions, in the order of the back ends.
QStringList sessionPlatforms() {
    QStringList platforms;
    for (const BackEnd& backEnd : backEnds)
        if (!qEnvironmentVariableIsEmpty(backEnd.sessionVariable))
            platforms.append(QString::fromLatin1(backEnd.qtPlatform));
    return platforms;
}

// Nothing can run here, but the user's session may still show why: Qt starts on it just
// for the box. Qt ends the process when it reaches none of the platforms it is given, so
// the invisible one comes last, and no box waits there for an answer nobody can give.
int refuseToStart(int& argc, char** argv, const QString& notice) {
    const QStringList platforms = sessionPlatforms();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM",
                (platforms.join(u';') + QStringLiteral(";offscreen")).toLocal8Bit());
    app::QuilletApplication application(argc, argv);
    if (platforms.contains(QGuiApplication::platformName()))
        app::MessageBoxes().showError(notice);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before anything else, so that they work in a terminal without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto text =
            app::informationRequested(arguments, catalogue::MacroCatalogue::defaultFolder())) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        // A full disk or a closed pipe must not pass for a shown text.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("quillet: standard output");
            return 1;
        }
        return 0;
    }
    const app::DesktopChoice choice = chooseBackEnd();
    for (const QString& line : choice.errorLines)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    if (choice.chosen < 0)
        return choice.notice.isEmpty() ? 1 : refuseToStart(argc, argv, choice.notice);
    const BackEnd* backEnd = &backEnds[choice.chosen];
    // The hot keys, the synthesized keys and the window search all work on the desktop's
    // display, so the windows must be on that display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", backEnd->qtPlatform);

    app::QuilletApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillet"));
    QCoreApplication::setApplicationVersion(app::product::version());
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/quillet/quillet.png")));

    const QString folder = catalogue::MacroCatalogue::defaultFolder();
    // The folder holds every key typed while recording: it is the user's alone.
    if (!platform::makePrivateFolder(folder)) {
        std::fprintf(stderr, "quillet: the macro folder %s cannot be created.\n",
                     qPrintable(QDir::toNativeSeparators(folder)));
        return 1;
    }

    app::MessageBoxes dialogs;
    application.setErrorDialogs(&dialogs);

    QString error;
    std::unique_ptr<platform::Desktop> desktop = backEnd->open(&error);
    if (!desktop) {
        std::fprintf(stderr, "quillet: Quillet cannot start on %s: %s\n", backEnd->desktop,
                     qPrintable(error));
        return 1;
    }

    app::HostHooks hooks = app::HostHooks::standard();
    // The session ends: nothing is saved, but what belongs to the whole display is put
    // back before the process goes: keys the keyboard bound for typing get their empty
    // state, and a playback lets go of the keys and buttons it holds down (the server
    // would keep them down after the process).
    hooks.endAtOnce = [&desktop] {
        desktop.reset();
        std::_Exit(EXIT_SUCCESS);
    };
    // Qt looks for a StatusNotifierItem host once; whether the icon can be seen follows the
    // host from then on.
    app::TrayHostWatch trayHost;
    hooks.statusNotifierTray = trayHost.present() && hooks.trayAvailable();
    if (hooks.statusNotifierTray)
        hooks.trayAvailable = [&trayHost] { return trayHost.present(); };
    app::QuilletApp quillet(
        desktop->platform(dialogs), folder,
        app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()), hooks);
    if (hooks.statusNotifierTray)
        QObject::connect(&trayHost, &app::TrayHostWatch::presentChanged, &trayHost,
                         [&quillet](bool present) { quillet.trayHostChanged(present); });
    quillet.start(QCoreApplication::arguments().mid(1));
    // The user's own session lacks what the program needs: said once, without stopping
    // anything. A start that runs macros from its command line says it on stderr alone,
    // since a box would take the keys those macros type.
    if (!choice.notice.isEmpty() && arguments.isEmpty())
        dialogs.showNotice(choice.notice);
    return QCoreApplication::exec();
}
