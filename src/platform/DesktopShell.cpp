/*
 * Opens files for the desktop without a shell. A named executable, whether a path with a slash or
 * a name looked up on PATH, is started detached with its parameter string split into arguments.
 * Anything else goes to xdg-open as a single argument. A blank file name does nothing.
 */
#include "platform/DesktopShell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace quillet::platform {

QStringList splitWindowsArguments(const QString& text) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            // A quote marks an argument even when nothing follows it, so "" between blanks gives
            // an empty argument.
            inArgument = true;
            // Tracing a "b ""c"" d" e gives three arguments: a, then b "c" d, then e.
            if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            // Runs of blanks collapse, and only an argument actually started is added.
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

DesktopShell::Launch DesktopShell::launchFor(const QString& file, const QString& parameters) {
    // A blank file yields an empty program, which open treats as nothing to do.
    if (file.trimmed().isEmpty())
        return {};
    QString executable;
    // A name with a slash must be an existing executable file. A bare name is looked up on PATH,
    // and failing both it goes to xdg-open.
    if (file.contains(u'/')) {
        const QFileInfo info(file);
        if (info.isFile() && info.isExecutable())
            executable = info.absoluteFilePath();
    } else {
        executable = QStandardPaths::findExecutable(file);
    }
    if (!executable.isEmpty())
        return {executable, splitWindowsArguments(parameters)};
    // A document, a folder or an address: the desktop knows what opens it.
    return {QStringLiteral("xdg-open"), {file}};
}

void DesktopShell::open(const QString& file, const QString& parameters, const QString& folder) {
    const Launch launch = launchFor(file, parameters);
    if (launch.program.isEmpty())
        return;
    // A missing or non-folder working folder falls back to the program's current folder.
    const QString workingFolder =
        !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
    QProcess::startDetached(launch.program, launch.arguments, workingFolder);
}

} // namespace quillet::platform
