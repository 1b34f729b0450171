#include "app/CommandLine.h"
#include "app/HelpPages.h"
#include "app/MessageBoxes.h"
#include "app/ProductInfo.h"
#include "app/QuilletApp.h"
#include "app/QuilletApplication.h"
#include "catalogue/MacroCatalogue.h"
#include "journal/JournalControl.h"
#include "platform/FileAccess.h"
#include "platform/x11/DesktopShell.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Journal.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11WindowSystem.h"

#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <X11/Xlib.h>

using namespace quillet;

namespace {

// Qt ends the process without a word when it finds no display; the user is told why first.
bool displayReachable() {
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        XCloseDisplay(display);
        return true;
    }
    const char* name = XDisplayName(nullptr);
    if (name && *name)
        std::fprintf(stderr, "quillet: the X display \"%s\" cannot be opened.\n", name);
    else
        std::fprintf(stderr, "quillet: no X display is set (DISPLAY is empty).\n");
    std::fprintf(stderr, "Quillet runs on an X11 desktop; start it from one.\n");
    return false;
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
    if (!displayReachable())
        return 1;
    // The hot keys, the synthesized keys and the window search all work on the X display,
    // so the windows must be on that display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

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

    // The synthesized keys and the window search share one connection; the hot keys and
    // the journal open their own.
    std::unique_ptr<platform::X11Connection> connection = platform::X11Connection::open();
    std::unique_ptr<platform::X11HotKeys> hotKeys = platform::X11HotKeys::open();
    if (!connection || !hotKeys) {
        std::fprintf(stderr, "quillet: the X display went away while Quillet started.\n");
        return 1;
    }
    auto keyboard = std::make_unique<platform::X11Keyboard>(*connection);
    platform::X11WindowSystem windows(*connection);
    std::unique_ptr<journal::JournalControl> journal = platform::createX11Journal();
    platform::DesktopShell shell;

    app::HostHooks hooks = app::HostHooks::standard();
    // The session ends: nothing is saved, but what belongs to the whole display is put
    // back before the process goes: keys the keyboard bound for typing get their empty
    // state, and a playback lets go of the keys and buttons it holds down (the server
    // would keep them down after the process).
    hooks.endAtOnce = [&keyboard, &journal] {
        journal.reset();
        keyboard.reset();
        std::_Exit(EXIT_SUCCESS);
    };
    app::QuilletApp quillet(
        {*keyboard, *hotKeys, windows, shell, *journal, dialogs}, folder,
        app::HelpPages::besideExecutable(QCoreApplication::applicationDirPath()), hooks);
    quillet.start(QCoreApplication::arguments().mid(1));
    return QCoreApplication::exec();
}
