/*
 * Builds a private D-Bus session for portal shortcut tests. The constructor writes a .portal file
 * naming the test back end, starts its own dbus-daemon, then starts the back end and
 * xdg-desktop-portal with that bus in their environment, waiting each time until the program owns
 * its bus name. The first failure sets m_error and skips every later step. The remaining methods
 * forward to the back end's control interface over one named connection to that bus, and the
 * destructor drops the connection and kills the three processes.
 */
#include "support/ShortcutPortalRig.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace quillet::testing {

namespace {

const QString kBackendName = QStringLiteral("org.freedesktop.impl.portal.desktop.quillettest");
const QString kPortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalProgram = QStringLiteral("/usr/libexec/xdg-desktop-portal");

} // namespace

// The name holds this object's address, so two rigs alive at once keep separate connections.
ShortcutPortalRig::ShortcutPortalRig()
    : m_connection(QStringLiteral("shortcut-portal-rig-%1").arg(quintptr(this))) {
    // The portal takes the back ends of the desktop named in XDG_CURRENT_DESKTOP from the
    // .portal files in XDG_DESKTOP_PORTAL_DIR.
    const QString portals = m_dir.filePath(QStringLiteral("portals"));
    QFile file(portals + QStringLiteral("/quillettest.portal"));
    // A failure here leaves no process started.
    if (!m_dir.isValid() || !QDir().mkpath(portals) || !file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("no folder for the portal files");
        return;
    }
    // UseIn matches the XDG_CURRENT_DESKTOP value set below, which is how the portal chooses this
    // back end for GlobalShortcuts.
    file.write("[portal]\nDBusName=" + kBackendName.toUtf8() +
               "\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=quillettest\n");
    file.close();

    // --print-address makes the daemon write its address as its first line, which is read below;
    // --nofork keeps it this QProcess's own child, so kill ends it.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address")});
    if (!m_bus.waitForReadyRead(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
        return;
    }
    // The address becomes DBUS_SESSION_BUS_ADDRESS for both children and the target of bus().
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("quillettest"));
    environment.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), portals);
    m_backend.setProcessEnvironment(environment);
    m_portal.setProcessEnvironment(environment);
    m_backend.setProcessChannelMode(QProcess::ForwardedChannels);
    m_portal.setProcessChannelMode(QProcess::ForwardedChannels);
    // The back end is on the bus before the portal looks for it.
    if (start(m_backend, QStringLiteral(QUILLET_TEST_SHORTCUT_PORTAL), {}, kBackendName))
        start(m_portal, kPortalProgram, {QStringLiteral("--replace")}, kPortalName);
}

ShortcutPortalRig::~ShortcutPortalRig() {
    QDBusConnection::disconnectFromBus(m_connection);
    // The portal goes first and the bus last, after the programs that use it.
    for (QProcess* process : {&m_portal, &m_backend, &m_bus}) {
        process->kill();
        process->waitForFinished();
    }
}

bool ShortcutPortalRig::start(QProcess& process, const QString& program,
                              const QStringList& arguments, const QString& name) {
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        m_error = program + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    const QDBusConnection connection = bus();
    // Polls every 20 ms for up to 10 s; a program that has exited ends the wait early, with the
    // same error as a timeout.
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(20)) {
        if (connection.interface()->isServiceRegistered(name))
            return true;
        if (process.state() != QProcess::Running)
            break;
    }
    m_error = program + QStringLiteral(" did not take ") + name + QStringLiteral(" on the bus");
    return false;
}

QDBusConnection ShortcutPortalRig::bus() const {
    // Once a connection of that name exists it is returned again, so every call shares one
    // connection.
    return QDBusConnection::connectToBus(m_address, m_connection);
}

QDBusMessage ShortcutPortalRig::control(const QString& method,
                                        const QVariantList& arguments) const {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kBackendName, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("com.velmora.Quillet.TestShortcutPortal"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus().call(call);
    // A test must not take the silence of a back end that died for an answer.
    if (reply.type() != QDBusMessage::ReplyMessage)
        qFatal("the test shortcut portal did not answer %s: %s", qPrintable(method),
               qPrintable(reply.errorMessage()));
    return reply;
}

QStringList ShortcutPortalRig::held() const {
    // control has already aborted on any error reply, so this only reads the answer.
    return QDBusReply<QStringList>(control(QStringLiteral("Held"))).value();
}

bool ShortcutPortalRig::press(const QString& trigger) const {
    // True when some session held that trigger and the back end sent Activated and Deactivated for
    // it.
    return QDBusReply<bool>(control(QStringLiteral("Press"), {trigger})).value();
}

void ShortcutPortalRig::clear(const QString& trigger) const {
    control(QStringLiteral("Clear"), {trigger});
}

void ShortcutPortalRig::holdElsewhere(const QString& trigger) const {
    control(QStringLiteral("HoldElsewhere"), {trigger});
}

void ShortcutPortalRig::declineNext() const {
    control(QStringLiteral("DeclineNext"));
}

void ShortcutPortalRig::keepAnswers() const {
    // From now on, BindShortcuts replies wait in the back end until releaseAnswers sends them.
    control(QStringLiteral("KeepAnswers"));
}

void ShortcutPortalRig::releaseAnswers() const {
    control(QStringLiteral("ReleaseAnswers"));
}

void ShortcutPortalRig::endSessions() const {
    // Each session gets a Closed signal and is then dropped from the back end.
    control(QStringLiteral("EndSessions"));
}

int ShortcutPortalRig::binds() const {
    // Counts each BindShortcuts that reached a known, unbound session, declined ones included.
    return QDBusReply<int>(control(QStringLiteral("Binds"))).value();
}

} // namespace quillet::testing
