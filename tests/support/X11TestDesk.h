#pragma once

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11RecordContext.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

// Helpers for tests on a real display: xdotool as the user, xterm as a witness that
// writes what it receives to a file, and a RECORD listener that sees every input event
// with its server time.
namespace quillet::testing {

// Whether any key of the core keyboard or any pointer button is down.
bool anythingHeld(_XDisplay* display);

// The symbols of every keycode, as the server has them now.
std::vector<std::vector<unsigned long>> keyboardMap(_XDisplay* display);

// What an xdotool run printed, and whether it ended well.
struct XdotoolRun {
    bool succeeded = false;
    QByteArray output; // trimmed
    explicit operator bool() const { return succeeded; }
};

// Runs xdotool to its end while the event loop keeps turning, so that a playback or a
// recording running meanwhile goes on as the keys and clicks arrive.
XdotoolRun xdotool(const QStringList& arguments);

// Gives the window the keyboard focus, as a user clicking into it would.
void focus(const QByteArray& windowId);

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
                       .output.split('\n')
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

    void focus() { testing::focus(m_window); }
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
        m_connection = platform::X11Connection::open({}, &error);
        if (!m_connection)
            qFatal("%s", qPrintable(error));
        m_context = std::make_unique<platform::x11::X11RecordContext>(*m_connection);
        if (!m_context->start(
                platform::x11::X11RecordContext::Range::KeysAndPointer,
                [this](const platform::x11::InterceptedInput& input) { inputs.push_back(input); },
                &error))
            qFatal("%s", qPrintable(error));
        const QDeadlineTimer deadline(5000);
        while (!m_context->delivering() && !deadline.hasExpired())
            QTest::qWait(5);
    }
    // Everything the server processed so far has been seen when this returns.
    void stop() { m_context->stop(); }
    _XDisplay* display() const { return m_connection->display(); }

    std::vector<platform::x11::InterceptedInput> inputs;

private:
    std::unique_ptr<platform::X11Connection> m_connection;
    std::unique_ptr<platform::x11::X11RecordContext> m_context;
};

} // namespace quillet::testing
