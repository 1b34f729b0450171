#include "app/CommandLine.h"
#include "app/HelpPages.h"
#include "app/ProductInfo.h"
#include "app/widgets/MessageBoxes.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/QuilletApplication.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/FileAccess.h"
#include "platform/wayland/KdeDesktop.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/X11Desktop.h"

#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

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
// Wayland back ends come first.
const BackEnd backEnds[] = {
    {"KDE Plasma on Wayland", "wayland", "WAYLAND_DISPLAY", &platform::KdeDesktop::reachable,
     [](QString* error) -> std::unique_ptr<platform::Desktop> {
         return platform::KdeDesktop::open(error);
     }},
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
    // Why sessions of the user's own cannot be used, by the variable that names them.
    QList<std::pair<const char*, QString>> sessionsLeft;
    for (const BackEnd& backEnd : backEnds) {
        QString why;
        if (backEnd.reachable(&why)) {
            // Back ends of the same session that did not fit it are no news.
            sessionsLeft.removeIf([&backEnd](const auto& left) {
                return std::string_view(left.first) == backEnd.sessionVariable;
            });
            for (const auto& left : sessionsLeft)
                std::fprintf(stderr, "quillet: %s\n", qPrintable(left.second));
            if (!sessionsLeft.isEmpty())
                std::fprintf(stderr,
                             "quillet: Quillet runs as on %s instead, and reaches only "
                             "the programs of that display.\n",
                             backEnd.desktop);
            return &backEnd;
        }
        desktops.append(QString::fromLatin1(backEnd.desktop));
        // Back ends of one session that cannot be reached say so in the same words, once.
        if (reasons.contains(why))
            continue;
        reasons.append(why);
        if (!qEnvironmentVariableIsEmpty(backEnd.sessionVariable))
            sessionsLeft.append({backEnd.sessionVariable, why});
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
    app::QuilletApp quillet(
        desktop->platform(dialogs), folder,
        app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()), hooks);
    quillet.start(QCoreApplication::arguments().mid(1));
    return QCoreApplication::exec();
}
