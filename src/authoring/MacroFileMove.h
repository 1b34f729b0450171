#pragma once

#include <QString>

namespace quillet::authoring {

// Moves the per-macro file from to the name to, replacing a file of that name. Nothing
// happens, successfully, when either path is empty, when they are equal or when from is not
// a file. On failure nothing has changed and error (when given) says why.
bool moveMacroFile(const QString& from, const QString& to, QString* error = nullptr);

// The message of a failed move.
QString moveFailureText(const QString& from, const QString& to, const QString& reason);

} // namespace quillet::authoring
