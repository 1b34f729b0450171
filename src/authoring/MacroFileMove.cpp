/*
 * Renames a macro's file with std::rename, reports the errno text when that fails, and builds the
 * message shown for the failure.
 */
#include "authoring/MacroFileMove.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillet::authoring {

bool moveMacroFile(const QString& from, const QString& to, QString* error) {
    // Having nothing to move counts as success: an empty path, the same path, or a source that is
    // not a regular file.
    if (from.isEmpty() || to.isEmpty() || from == to || !QFileInfo(from).isFile())
        return true;
    // rename() replaces the target in one step, so the target is never missing.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString moveFailureText(const QString& from, const QString& to, const QString& reason) {
    return QStringLiteral("Quillet could not rename %1 to %2: %3").arg(from, to, reason);
}

} // namespace quillet::authoring
