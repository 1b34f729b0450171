/*
 * Adds a new macro to the catalogue. appendMacro writes the advanced kind's script file first,
 * then writes every key of record Entries + 1 in one batch, and removes that script again if the
 * batch throws. fileNameOf picks the record's FileName value by kind.
 */
#include "authoring/NewMacro.h"

#include "catalogue/ApplicationValue.h"
#include "platform/FileAccess.h"
#include "platform/RuntimeError.h"
#include "runtime/ScriptFile.h"

#include <QFile>

namespace quillet::authoring {

namespace {

QString unableToWrite(const QString& path) {
    return QStringLiteral("Unable to write to %1").arg(path);
}

// The FileName value of the record.
QString fileNameOf(const NewMacro& macro, const QString& trimmedName) {
    using catalogue::MacroType;
    switch (macro.type) {
    case MacroType::StartApplication:
        return catalogue::joinApplicationValue(macro.commandLine, macro.parameters, macro.startIn);
    case MacroType::Keystrokes:
    case MacroType::MouseAndKeyboard:
        return trimmedName + QStringLiteral(".dat");
    case MacroType::Advanced:
        return trimmedName + QStringLiteral(".key");
    }
    // Reached only by a type value outside the four cases, which gets an empty FileName.
    return {};
}

} // namespace

bool writeScriptFile(const QString& path, const QString& text) {
    // joinedLines adds the line endings; the result of replaceFile is negated, so true here means
    // the file was written.
    return !platform::replaceFile(path, runtime::joinedLines(text).toUtf8());
}

int appendMacro(catalogue::MacroCatalogue& catalogue, const NewMacro& macro) {
    const QString name = catalogue::trimTrailing(macro.name);
    QString scriptPath;
    if (macro.type == catalogue::MacroType::Advanced) {
        // An empty path from macroFilePath counts as unwritable, and the message then names the
        // macro instead of a path.
        scriptPath = catalogue.macroFilePath(name, QStringLiteral(".key"));
        if (scriptPath.isEmpty() || !writeScriptFile(scriptPath, macro.script))
            throw RuntimeError(unableToWrite(scriptPath.isEmpty() ? name : scriptPath));
    }
    try {
        auto& file = catalogue.file();
        catalogue::ProfileFile::Batch batch(file);
        // Entries is raised inside the same batch as the new record's keys.
        const int n = catalogue.entries() + 1;
        file.writeInt(catalogue::sections::Main, catalogue::keys::Entries, n);
        catalogue.writeRecord(n, catalogue::keys::Name, name);
        file.writeInt(catalogue::MacroCatalogue::sectionOf(n), catalogue::keys::Type,
                      static_cast<int>(macro.type));
        file.writeInt(catalogue::MacroCatalogue::sectionOf(n), catalogue::keys::HotKey,
                      macro.hotKey);
        catalogue.writeRecord(n, catalogue::keys::Trigger, macro.trigger);
        catalogue.writeRecord(n, catalogue::keys::FileName, fileNameOf(macro, name));
        if (macro.type == catalogue::MacroType::MouseAndKeyboard)
            file.writeInt(catalogue::MacroCatalogue::sectionOf(n), catalogue::keys::Speed,
                          macro.highSpeed ? 2 : 1);
        batch.commit();
        return n;
    } catch (const RuntimeError&) {
        // The script is removed only when the batch throws, and the exception is then passed on
        // unchanged.
        if (!scriptPath.isEmpty())
            QFile::remove(scriptPath); // nothing points at it
        throw;
    }
}

} // namespace quillet::authoring
