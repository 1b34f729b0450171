#pragma once

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11RecordContext.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <vector>

// Helpers for tests on a real display: xdotool as the user, xterm as a witness that
// writes what it receives to a file, and a RECORD listener that sees every input event
// with its server time.
namespace desk {

// Whether any key of the core keyboard or any pointer button is down.
bool anythingHeld(_XDisplay* display);

// The symbols of every keycode, as the server has them now.
std::vector<std::vector<unsigned long>> keyboardMap(_XDisplay* display);

// Runs xdotool to its end while the event loop keeps going; returns its output.
inline QByteArray xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted())
        qFatal("xdotool does not start");
    // A real event loop: QTest::qWait sleeps between its rounds, which would hold up a
    // playback running meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.exitCode() != 0)
        qWarning("xdotool %s: %s", qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
    return process.readAllStandardOutput().trimmed();
}

// Gives the window the keyboard focus, as a user clicking into it would.
inline void focus(const QByteArray& windowId) {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
             QString::fromLatin1(windowId)});
    xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(windowId)});
}

// An xterm with a title, ended (as if killed) with the object.
class Xterm {
public:
    explicit Xterm(const QString& title, const QString& command = QStringLiteral("sleep 600")) {
        m_process.start(QStringLiteral("xterm"),
                        {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                         QStringLiteral("40x4+60+60"), QStringLiteral("-e"), QStringLiteral("sh"),
                         QStringLiteral("-c"), command});
        m_process.waitForStarted();
    }
    ~Xterm() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// An xterm in raw mode whose shell copies every byte it receives into a file.
class XtermWitness {
public:
    XtermWitness(const QString& title, const QString& file,
                 const QString& geometry = QStringLiteral("60x8+40+40"))
        : m_file(file) {
        m_process.start(QStringLiteral("xterm"),
                        {QStringLiteral("-title"), title, QStringLiteral("-geometry"), geometry,
                         QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("stty raw -echo; exec cat > \"$0\""), file});
        m_window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                            QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                       .split('\n')
                       .value(0);
        // The shell has set the terminal up once the file exists.
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(file) && !deadline.hasExpired())
            QTest::qWait(10);
    }
    ~XtermWitness() {
        m_process.kill();
        m_process.waitForFinished();
    }

    void focus() { desk::focus(m_window); }
    // Stops the xterm as a busy or hung program stands still: the events sent to it wait
    // unread until it goes on.
    void stop() { ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT); }
    QByteArray received() const {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool ready() const { return !m_window.isEmpty(); }
    const QByteArray& window() const { return m_window; }

private:
    QProcess m_process;
    QString m_file;
    QByteArray m_window;
};

// Sees the display's key, button and motion events as the server processes them.
class InputListener {
public:
    InputListener() {
        QString error;
        m_connection = quillet::platform::X11Connection::open({}, &error);
        if (!m_connection)
            qFatal("%s", qPrintable(error));
        m_context = std::make_unique<quillet::platform::x11::X11RecordContext>(*m_connection);
        if (!m_context->start(
                quillet::platform::x11::X11RecordContext::Range::KeysAndPointer,
                [this](const quillet::platform::x11::InterceptedInput& input) {
                    inputs.push_back(input);
                },
                &error))
            qFatal("%s", qPrintable(error));
        const QDeadlineTimer deadline(5000);
        while (!m_context->delivering() && !deadline.hasExpired())
            QTest::qWait(5);
    }
    // Everything the server processed so far has been seen when this returns.
    void stop() { m_context->stop(); }
    _XDisplay* display() const { return m_connection->display(); }

    std::vector<quillet::platform::x11::InterceptedInput> inputs;

private:
    std::unique_ptr<quillet::platform::X11Connection> m_connection;
    std::unique_ptr<quillet::platform::x11::X11RecordContext> m_context;
};

} // namespace desk
