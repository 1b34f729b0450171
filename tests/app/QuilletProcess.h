#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Starts the real program with its settings under configHome (as XDG_CONFIG_HOME); its
// output goes to the test's unless channels say otherwise.
inline QProcess* startQuillet(const QString& configHome, const QStringList& arguments,
                              QObject* parent,
                              QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels) {
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(channels);
    process->start(QStringLiteral(QUILLET_BINARY), arguments);
    return process;
}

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
    QProcess* start(const QStringList& arguments, QObject* parent) const {
        return startQuillet(m_config.path(), arguments, parent);
    }

private:
    QTemporaryDir m_config;
};
