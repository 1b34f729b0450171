#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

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

} // namespace quillet::testing
