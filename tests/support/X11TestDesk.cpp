#include "support/X11TestDesk.h"

#include <QEventLoop>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace quillet::testing {

bool anythingHeld(_XDisplay* display) {
    char keys[32];
    XQueryKeymap(display, keys);
    for (char byte : keys) {
        if (byte != 0)
            return true;
    }
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &x, &y, &mask);
    return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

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

XdotoolRun xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted())
        qFatal("xdotool does not start");
    // A real event loop: QTest::qWait sleeps between its rounds, and QProcess::execute
    // does not turn the loop at all; either would hold up a playback running meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    const bool ended = process.state() == QProcess::NotRunning;
    const QByteArray error = process.readAllStandardError();
    // A search that finds nothing fails without a word: that is an answer, not a fault.
    if (!ended || !error.isEmpty())
        qWarning("xdotool %s: %s", qPrintable(arguments.join(u' ')),
                 ended ? error.constData() : "does not end");
    return {ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            process.readAllStandardOutput().trimmed()};
}

void focus(const QByteArray& windowId) {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
             QString::fromLatin1(windowId)});
    xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(windowId)});
}

} // namespace quillet::testing
