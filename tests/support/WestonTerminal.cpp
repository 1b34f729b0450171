#include "support/WestonTerminal.h"

#include "platform/WindowSystem.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

namespace quillet::testing {

namespace {

// The escape sequence that sets a terminal's title.
QByteArray titleSequence(const QString& title) {
    return "\033]2;" + title.toUtf8() + '\007';
}

} // namespace

WestonTerminal::WestonTerminal(const QString& title, const QString& script) : m_title(title) {
    // weston-terminal runs its shell without arguments: the script is a file of its own.
    const QString shell = m_dir.filePath(QStringLiteral("shell"));
    QFile file(shell);
    if (file.open(QIODevice::WriteOnly)) {
        // The shell tells its terminal device, through which others can set the title.
        file.write("#!/bin/sh\ntty > '" + m_dir.filePath(QStringLiteral("tty")).toUtf8() +
                   "'\nprintf '%s' '" + titleSequence(title) + "'\n" + script.toUtf8() + '\n');
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    file.close();
    m_process.start(QStringLiteral("weston-terminal"), {QStringLiteral("--shell=") + shell});
    m_process.waitForStarted();
}

WestonTerminal::~WestonTerminal() {
    close();
}

bool WestonTerminal::retitle(const QString& title) {
    QFile ttyName(m_dir.filePath(QStringLiteral("tty")));
    if (!ttyName.open(QIODevice::ReadOnly))
        return false;
    QFile tty(QString::fromLocal8Bit(ttyName.readAll().trimmed()));
    if (!tty.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        tty.write(titleSequence(title)) <= 0)
        return false;
    m_title = title;
    return true;
}

void WestonTerminal::close() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool waitUntilListed(platform::WindowSystem& windows, const QString& title, bool shown) {
    const QDeadlineTimer deadline(10000);
    while ((windows.findWindowByTitle(title) != 0) != shown) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

WestonWitness::WestonWitness(const QString& title, const QString& file)
    : m_title(title), m_file(file),
      m_terminal(title, QStringLiteral("stty raw -echo\nexec cat >> '%1'").arg(file)) {}

bool WestonWitness::waitUntilFocused(platform::WindowSystem& windows) const {
    if (!waitUntilListed(windows, m_title))
        return false;
    const QDeadlineTimer deadline(10000);
    for (;;) {
        const platform::WindowId window = windows.findWindowByTitle(m_title);
        if (started() && window != 0 && windows.foregroundWindow() == window)
            return true;
        if (deadline.hasExpired())
            return false;
        windows.setForegroundWindow(window);
        QTest::qWait(20);
    }
}

bool WestonWitness::started() const {
    return QFile::exists(m_file);
}

QByteArray WestonWitness::received() const {
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // weston-terminal sends a zero byte after each character it encodes in more than one
    // byte of UTF-8 (a key typing é gives "é\0"): those are dropped, every other byte stays.
    QByteArray bytes = file.readAll();
    QByteArray received;
    received.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool endsCharacter =
            i > 0 && (static_cast<unsigned char>(bytes[i - 1]) & 0xC0) == 0x80;
        if (bytes[i] == '\0' && endsCharacter)
            continue;
        received.append(bytes[i]);
    }
    return received;
}

} // namespace quillet::testing
