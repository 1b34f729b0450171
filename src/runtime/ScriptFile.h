#pragma once

#include <QString>

namespace quillet::runtime {

// Larger script files are refused: typing one would take days.
inline constexpr qsizetype MaxScriptFileSize = 16 * 1024 * 1024;

// The text of a key-script file: its lines (ended by CR LF, LF or CR), each followed by
// CR LF. Each line is UTF-8, or Windows-1252 when it is not valid UTF-8. Raises a
// RuntimeError when the file cannot be read, is not a regular file (a named pipe would
// block) or is larger than MaxScriptFileSize.
QString readScriptFile(const QString& path);

// Lines of text, each followed by CR LF.
QString joinedLines(const QString& text);

} // namespace quillet::runtime
