#pragma once

#include <QString>

namespace quillet::runtime {

// The text of a key-script file: its lines (ended by CR LF, LF or CR), each followed by
// CR LF. The file is UTF-8, or Windows-1252 when it is not valid UTF-8. Raises a
// RuntimeError when the file cannot be read.
QString readScriptFile(const QString& path);

// Lines of text, each followed by CR LF.
QString joinedLines(const QString& text);

} // namespace quillet::runtime
