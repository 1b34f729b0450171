#include "support/GnomeTestDesk.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

namespace quillet::testing {

namespace {

QDBusMessage rigCall(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("com.velmora.QuilletRig.Ready"), QStringLiteral("/com/velmora/QuilletRig"),
        QStringLiteral("com.velmora.QuilletRig"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

} // namespace

QString gnomeFocusedTitle() {
    const QDBusReply<QString> title = rigCall(QStringLiteral("FocusedTitle"));
    return title.isValid() ? title.value() : QString();
}

QStringList gnomeTitles() {
    const QDBusReply<QStringList> titles = rigCall(QStringLiteral("Titles"));
    return titles.isValid() ? titles.value() : QStringList();
}

void gnomeFocus(const QString& title) {
    rigCall(QStringLiteral("Focus"), {title});
}

void gnomeSwitchInputSource(unsigned index) {
    rigCall(QStringLiteral("SwitchInputSource"), {QVariant::fromValue(index)});
}

WestonTerminal::WestonTerminal(const QString& title, const QString& command) : m_title(title) {
    // weston-terminal runs a shell, not a command: the command is a script of its own,
    // which names the window with an escape sequence first.
    const QString script = m_dir.filePath(QStringLiteral("shell"));
    QFile text(script);
    if (text.open(QIODevice::WriteOnly))
        text.write(QStringLiteral("#!/bin/sh\nprintf '\\033]2;%1\\007'\n%2\n")
                       .arg(title, command)
                       .toUtf8());
    text.close();
    text.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_process.start(QStringLiteral("weston-terminal"), {QStringLiteral("--shell=") + script});
    m_process.waitForStarted();
}

WestonTerminal::~WestonTerminal() {
    m_process.kill();
    m_process.waitForFinished();
}

bool WestonTerminal::waitUntilShown() const {
    const QDeadlineTimer deadline(10000);
    while (!gnomeTitles().contains(m_title))
        if (deadline.hasExpired())
            return false;
        else
            QTest::qWait(20);
    return true;
}

WestonWitness::WestonWitness(const QString& title, const QString& file)
    : m_title(title), m_file(file),
      m_terminal(title, QStringLiteral("stty raw -echo\nexec cat >> '%1'").arg(file)) {}

bool WestonWitness::waitUntilFocused() const {
    if (!m_terminal.waitUntilShown())
        return false;
    gnomeFocus(m_title);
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
