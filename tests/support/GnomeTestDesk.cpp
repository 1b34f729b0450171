#include "support/GnomeTestDesk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

namespace quillet::testing {

QString gnomeFocusedTitle() {
    const QDBusReply<QString> title =
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("com.velmora.QuilletRig.Ready"),
            QStringLiteral("/com/velmora/QuilletRig"), QStringLiteral("com.velmora.QuilletRig"),
            QStringLiteral("FocusedTitle")));
    return title.isValid() ? title.value() : QString();
}

WestonWitness::WestonWitness(const QString& title, const QString& file)
    : m_title(title), m_file(file) {
    // weston-terminal runs a shell, not a command: the witness is a script of its own,
    // which names the window with an escape sequence.
    const QString script = file + QStringLiteral(".sh");
    QFile text(script);
    if (text.open(QIODevice::WriteOnly))
        text.write(QStringLiteral("#!/bin/sh\nprintf '\\033]2;%1\\007'\nstty raw -echo\n"
                                  "exec cat >> '%2'\n")
                       .arg(title, file)
                       .toUtf8());
    text.close();
    text.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_process.start(QStringLiteral("weston-terminal"), {QStringLiteral("--shell=") + script});
    m_process.waitForStarted();
}

WestonWitness::~WestonWitness() {
    m_process.kill();
    m_process.waitForFinished();
}

bool WestonWitness::waitUntilFocused() const {
    const QDeadlineTimer deadline(10000);
    while (!(QFile::exists(m_file) && gnomeFocusedTitle() == m_title))
        if (deadline.hasExpired())
            return false;
        else
            QTest::qWait(20);
    return true;
}

QByteArray WestonWitness::received() const {
    QFile file(m_file);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QByteArray text;
    for (qsizetype at = 0; at < bytes.size(); ++at)
        if (!(bytes[at] == '\0' && at > 0 && (static_cast<unsigned char>(bytes[at - 1]) & 0x80)))
            text += bytes[at];
    return text;
}

} // namespace quillet::testing
