#pragma once

#include "support/TypedText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace quillet::testing {

// Ends the programs a test case started (the QProcess children of owner) and deletes them:
// a failed case leaves no program behind to catch the next case's input.
inline void endQuilletProcesses(QObject* owner) {
    for (QProcess* process : owner->findChildren<QProcess*>()) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            process->waitForFinished(5000);
        }
        delete process;
    }
}

// For tests that start the real program on a Wayland desktop: it finds its desktop itself,
// and the witnesses write what they receive as UTF-8.
inline void letTheProgramFindItsDesktop() {
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    witnessesWriteUtf8();
}

// The program's settings in a temporary folder, with the macro folder in it.
class QuilletSandbox {
public:
    QString filePath(const QString& name) const { return m_config.filePath(name); }
    QString macroFolder() const { return filePath(QStringLiteral("quillet")); }
    // Writes a file of the macro folder; false when it cannot.
    bool writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(macroFolder() + u'/' + name);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }
    // An empty macro folder for the next test case.
    bool emptyMacroFolder() const {
        QDir(macroFolder()).removeRecursively();
        return QDir().mkpath(macroFolder());
    }
    // Starts the real program with its settings here (as XDG_CONFIG_HOME) in environment;
    // its output goes to the test's unless channels say otherwise.
    QProcess*
    start(const QStringList& arguments, QObject* parent,
          QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels,
          QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const {
        auto* process = new QProcess(parent);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(channels);
        process->start(QStringLiteral(QUILLET_BINARY), arguments);
        return process;
    }

private:
    QTemporaryDir m_config;
};

// Starts the program with the sandbox's settings, as a child of parent; nullptr unless it
// started and ready() came true within 20 s.
inline QProcess* startUntil(const QuilletSandbox& sandbox, QObject* parent,
                            const std::function<bool()>& ready) {
    QProcess* quillet = sandbox.start({}, parent);
    if (!quillet->waitForStarted())
        return nullptr;
    const QDeadlineTimer deadline(20000);
    while (!ready()) {
        if (deadline.hasExpired())
            return nullptr;
        QTest::qWait(20);
    }
    return quillet;
}

// Runs the macro named name in a process of its own as a desktop shortcut does
// ("/OPEN:name /CLOSE"); what went wrong, empty when the process ended after the macro with
// status 0.
inline QString runToItsEnd(const QuilletSandbox& sandbox, const QString& name, QObject* parent) {
    QProcess* quillet =
        sandbox.start({QStringLiteral("/OPEN:") + name, QStringLiteral("/CLOSE")}, parent);
    if (!quillet->waitForStarted())
        return QStringLiteral("the process did not start");
    if (!quillet->waitForFinished(20000))
        return QStringLiteral("the process did not end after its macro");
    if (quillet->exitStatus() != QProcess::NormalExit || quillet->exitCode() != 0)
        return QStringLiteral("the process ended with status %1").arg(quillet->exitCode());
    return {};
}

} // namespace quillet::testing
