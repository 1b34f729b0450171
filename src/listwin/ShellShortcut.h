#pragma once

#include "listwin/ShortcutFiles.h"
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

// The arguments the program is started with so that its command line runs exactly the
// macro named macroName and then ends the process: "/Open:" with the name in double
// quotes, and "/Close". The command line drops that pair of quotes again, so a name that
// itself begins and ends with a quote keeps its own. "/Open:" trims the name it carries;
// a name with blanks or control characters at an end is therefore given bare, which the
// command line compares untrimmed (unless it starts with "/", where a bare name could be
// read as a switch).
QStringList shortcutArguments(const QString& macroName);

// The launcher for macroName: program with shortcutArguments(), its folder as working
// folder, and an icon: "Quillet.Ico" in the program folder, else the icon installed with
// the program, else a theme icon every theme has.
DesktopEntry shortcutEntry(const QString& macroName, const QString& program);

// Places shell shortcuts that start this program for one macro, and keeps them in step
// when the macro is renamed or deleted. The macro's shortcut key is not given to the
// launcher: no desktop-neutral key for one exists, and a desktop that bound it would
// compete with this program's own grab of the same key.
class ShellShortcuts {
public:
    // program: the executable the shortcuts start, absolute (the running one in the
    // program: QCoreApplication::applicationFilePath()).
    ShellShortcuts(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                   QString program, UserFolders folders = UserFolders());

    // Places the shortcut of record n in one of the six folders (ShortcutFolder). A
    // failure is shown in an error box; nothing is shown on success.
    void shortcutCreate(int folder, int n);

    // A macro was renamed: the shortcuts placed for its old name now run the new one.
    // Nothing changes while another record still carries the old name (the shortcuts
    // run that one). Failures are shown in an error box.
    void macroRenamed(const QString& oldName, const QString& newName);
    // A macro was deleted: the shortcuts placed for it go, unless another record still
    // carries its name.
    void macroDeleted(const QString& name);

private:
    bool stillNamed(const QString& name);
    QStringList sameIdPlaces(int folder, const QString& fileName) const;
    QString place(int folder, const QString& macroName);

    catalogue::MacroCatalogue& m_catalogue;
    platform::Dialogs& m_dialogs;
    QString m_program;
    UserFolders m_folders;
};

} // namespace quillet::listwin
