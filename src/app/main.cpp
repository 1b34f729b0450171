#include "app/CommandLine.h"
#include "app/HelpPages.h"
#include "app/ProductInfo.h"
#include "app/widgets/MessageBoxes.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/QuilletApplication.h"
#include "app/widgets/TrayHostWatch.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/FileAccess.h"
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
    // Asked before Qt starts, since Qt ends the process without a word when it finds no
    // display; why tells the user what is missing.
    bool (*reachable)(QString* why);
    std::unique_ptr<platform::Desktop> (*open)(QString* error);
};

// A Wayland session usually offers Xwayland too, which would serve only X programs: the
// Wayland back end comes first.
const BackEnd backEnds[] = {
    {"a Wayland desktop built on wlroots", "wayland", "WAYLAND_DISPLAY",
     &platform::WaylandDesktop::reachable,
     [](QString* error) -> std::unique_ptr<platform::Desktop> {
         return platform::WaylandDesktop::open(error);
     }},
    {"an X11 desktop", "xcb", "DISPLAY", &platform::X11Desktop::reachable,
     [](QString* error) -> std::unique_ptr<platform::Desktop> {
         return platform::X11Desktop::open({}, error);
     }},
};

// The first back end that can run here; nullptr, with the user told why, when none can.
const BackEnd* reachableBackEnd() {
    QStringList reasons;
    QStringList desktops;
    QStringList sessionsLeft; // why sessions of the user's own cannot be used
    for (const BackEnd& backEnd : backEnds) {
        QString why;
        if (backEnd.reachable(&why)) {
            for (const QString& reason : sessionsLeft)
                std::fprintf(stderr, "quillet: %s\n", qPrintable(reason));
            if (!sessionsLeft.isEmpty())
                std::fprintf(stderr,
                             "quillet: Quillet runs as on %s instead, and reaches only "
                             "the programs of that display.\n",
                             backEnd.desktop);
            return &backEnd;
        }
        reasons.append(why);
        desktops.append(QString::fromLatin1(backEnd.desktop));
        if (!qEnvironmentVariableIsEmpty(backEnd.sessionVariable))
            sessionsLeft.append(why);
    }
    for (const QString& why : reasons)
        std::fprintf(stderr, "quillet: %s\n", qPrintable(why));
    std::fprintf(stderr, "Quillet runs on %s; start it from one.\n",
                 qPrintable(desktops.join(QStringLiteral(" or "))));
    return nullptr;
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
    const BackEnd* backEnd = reachableBackEnd();
    if (!backEnd)
        return 1;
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
    return QCoreApplication::exec();
}
