#pragma once

#include "listwin/UserFolders.h"

#include <QString>
#include <QStringList>

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class Dialogs;
}

namespace quillet::listwin {

// The text shown when a shortcut file cannot be written.
inline const QString kShortcutWriteError = QStringLiteral("Erreur en écriture.");

// The file name of the shortcut for a macro: the part of the name after its last "\", "/"
// or ":", followed by ".desktop"; empty when that part is empty.
QString shortcutFileName(const QString& macroName);

// The arguments the program is started with so that its command line runs exactly the
// macro named macroName and then ends the process: "/Open:" with the name in double
// quotes, and "/Close". The command line drops that pair of quotes again, so a name that
// itself begins and ends with a quote keeps its own. "/Open:" trims the name it carries;
// a name with blanks or control characters at an end is therefore given bare, which the
// command line compares untrimmed (unless it starts with "/", where a bare name could be
// read as a switch).
QStringList shortcutArguments(const QString& macroName);

// Writes, or replaces, the shortcut for macroName in folder, creating the folder when it
// is missing. The file is replaced whole or not at all. Raises kShortcutWriteError when
// the file name is empty or the file cannot be written.
void writeShortcut(const QString& folder, const QString& macroName, const QString& program);

// Places shell shortcuts that start this program for one macro. The macro's shortcut key
// is not given to the launcher: no desktop-neutral key for one exists, and a desktop that
// bound it would compete with this program's own grab of the same key.
class ShellShortcuts {
public:
    // program: the executable the shortcuts start, absolute (the running one in the
    // program: QCoreApplication::applicationFilePath()).
    ShellShortcuts(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                   QString program, UserFolders folders = UserFolders());

    // Places the shortcut of record n in one of the six folders (ShortcutFolder). A
    // failure is shown in an error box; nothing is shown on success.
    void shortcutCreate(int folder, int n);

private:
    catalogue::MacroCatalogue& m_catalogue;
    platform::Dialogs& m_dialogs;
    QString m_program;
    UserFolders m_folders;
};

} // namespace quillet::listwin
