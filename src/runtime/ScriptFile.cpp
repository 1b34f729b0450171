/*
 * Reads a key-script file and evens out its line endings: readScriptFile loads the file under a
 * size cap, decodes it, and joinedLines rewrites every line ending as CR LF.
 */
#include "runtime/ScriptFile.h"

#include "catalogue/ProfileEncoding.h"
#include "platform/FileAccess.h"
#include "platform/RuntimeError.h"

namespace quillet::runtime {

QString joinedLines(const QString& text) {
    QString joined;
    joined.reserve(text.size() + text.size() / 16);
    qsizetype start = 0;
    // A final ending adds no empty line, so "a\n" yields "a\r\n" and empty text yields empty text.
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        joined += QStringView(text).sliced(start, end - start);
        joined += u"\r\n";
        start = end + 1;
        // CR followed by LF is one ending: "a\r\nb" yields "a\r\nb\r\n".
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++start;
    }
    return joined;
}

QString readScriptFile(const QString& path) {
    const platform::FileRead file = platform::readRegularFile(path, MaxScriptFileSize);
    if (!file.bytes)
        throw RuntimeError(
            QStringLiteral("Cannot read the script file %1: %2").arg(path, file.reason));
    return joinedLines(catalogue::decodeProfileText(*file.bytes));
}

} // namespace quillet::runtime
