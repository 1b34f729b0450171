/*
 * Starts a private headless weston and watches it only through weston-debug's scene-graph dump:
 * readiness and windows are found by polling that text until an expected pattern shows or 10 s
 * pass, and clients reach this compositor through an environment naming its runtime directory and
 * socket.
 */
#include "support/WestonSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace quillet::testing {

namespace {
const QString kSocket = QStringLiteral("quillet-weston");
} // namespace

WestonSession::WestonSession() {
    // Merged so that log() returns both of weston's output streams.
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The socket is made in a temporary runtime directory, so it cannot clash with a running
    // session, and no outer display is inherited.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_weston.setProcessEnvironment(environment);
    m_weston.start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--no-config"),
                    QStringLiteral("--idle-time=0"), QStringLiteral("--debug"),
                    QStringLiteral("--socket=") + kSocket});
}

WestonSession::~WestonSession() {
    m_weston.terminate();
    if (!m_weston.waitForFinished(5000))
        m_weston.kill();
    m_weston.waitForFinished();
}

bool WestonSession::waitUntilReady() {
    if (!m_weston.waitForStarted())
        return false;
    // The wait also ends early, with false, once weston has exited.
    const QDeadlineTimer deadline(10000);
    // Its shell's panel is the last thing weston sets up before it serves.
    while (!deadline.hasExpired() && m_weston.state() == QProcess::Running) {
        if (sceneGraph().contains("panel for output"))
            return true;
        QTest::qWait(20);
    }
    return false;
}

QProcessEnvironment WestonSession::clientEnvironment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
    base.remove(QStringLiteral("SWAYSOCK"));
    return base;
}

QByteArray WestonSession::sceneGraph() const {
    // Before the socket file exists there is nothing to ask, so an empty dump is returned.
    if (!QFile::exists(m_runtime.filePath(kSocket)))
        return {};
    QProcess debug;
    debug.setProcessEnvironment(clientEnvironment(QProcessEnvironment::systemEnvironment()));
    debug.start(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
    // A hung weston-debug is killed; what it printed until then is still returned.
    if (!debug.waitForFinished(5000)) {
        debug.kill();
        debug.waitForFinished();
    }
    return debug.readAllStandardOutput();
}

// With pid 123 and title "a.b" the pattern becomes "role xdg_toplevel, PID 123,.* top-level window
// 'a\.b'", the escaped title matching only literally.
bool WestonSession::waitForWindow(const QString& title, qint64 pid) const {
    // weston names each view's client and role: "role xdg_toplevel, PID 123, ... top-level
    // window 'Title' of app".
    const QRegularExpression view(
        QStringLiteral("role xdg_toplevel, PID %1,.* top-level window '%2'")
            .arg(pid)
            .arg(QRegularExpression::escape(title)));
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (view.match(QString::fromUtf8(sceneGraph())).hasMatch())
            return true;
        QTest::qWait(50);
    }
    return false;
}

QString WestonSession::log() {
    return QString::fromLocal8Bit(m_weston.readAll());
}

} // namespace quillet::testing
