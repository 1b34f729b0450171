#pragma once

#include <QProcess>
#include <QStringList>

// Starts the real program with its settings under configHome (as XDG_CONFIG_HOME); its
// output goes to the test's.
inline QProcess* startQuillet(const QString& configHome, const QStringList& arguments,
                              QObject* parent) {
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(QUILLET_BINARY), arguments);
    return process;
}
