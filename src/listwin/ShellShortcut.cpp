#include "listwin/ShellShortcut.h"

#include "catalogue/MacroCatalogue.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillet::listwin {

namespace {

// The longest name "/Open:" carries whole: the command line looks at 150 characters.
constexpr qsizetype kOpenSwitchLength = 150;

QString shortcutIcon(const QString& programFolder) {
    const QString file = programFolder + QStringLiteral("/Quillet.Ico");
    if (QFileInfo::exists(file))
        return file;
    // Installed: bin/quillet beside share/icons/..., where the install puts the icon.
    const QString installed = QDir::cleanPath(
        programFolder + QStringLiteral("/../share/icons/hicolor/64x64/apps/quillet.png"));
    return QFileInfo::exists(installed) ? installed : QStringLiteral("input-keyboard");
}

const QString kMenuPrefix = QStringLiteral("quillet-");

} // namespace

QStringList shortcutArguments(const QString& macroName) {
    const bool openCarriesIt =
        catalogue::trimControl(macroName) == macroName && macroName.size() + 2 <= kOpenSwitchLength;
    if (openCarriesIt || macroName.startsWith(u'/'))
        return {QStringLiteral("/Open:\"") + macroName + u'"', QStringLiteral("/Close")};
    return {macroName, QStringLiteral("/Close")};
}

DesktopEntry shortcutEntry(const QString& macroName, const QString& program) {
    const QString programFolder = QFileInfo(program).absolutePath();
    return {macroName,     QStringLiteral("Runs the Quillet macro \"%1\"").arg(macroName),
            program,       shortcutArguments(macroName),
            programFolder, shortcutIcon(programFolder),
            macroName};
}

ShellShortcuts::ShellShortcuts(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                               QString program, UserFolders folders)
    : m_catalogue(catalogue), m_dialogs(dialogs), m_program(std::move(program)),
      m_folders(std::move(folders)) {}

// Menus know a launcher by its desktop file id: its path below an "applications" folder
// of any data folder, with "/" read as "-". A file of ours must not share one with a
// launcher already there, which it would hide or be hidden by.
QStringList ShellShortcuts::sameIdPlaces(int folder, const QString& fileName) const {
    QString id;
    if (folder == int(ShortcutFolder::StartMenu))
        id = fileName;
    else if (folder == int(ShortcutFolder::ProgramsMenu))
        id = kMenuPrefix + fileName;
    else
        return {};
    QStringList places;
    for (const QString& data : QStringList{m_folders.dataHome()} + m_folders.dataDirs()) {
        places.append(data + QStringLiteral("/applications/") + id);
        if (id.startsWith(kMenuPrefix))
            places.append(data + QStringLiteral("/applications/quillet/") +
                          id.sliced(kMenuPrefix.size()));
    }
    return places;
}

QString ShellShortcuts::place(int folder, const QString& macroName) {
    const QString path = m_folders.shortcutFolder(folder);
    if (path.isEmpty())
        throw RuntimeError(kShortcutWriteError);
    return placeShortcut(path, shortcutEntry(macroName, m_program),
                         [&](const QString& fileName) { return sameIdPlaces(folder, fileName); });
}

void ShellShortcuts::shortcutCreate(int folder, int n) {
    platform::reportErrors(m_dialogs, [&] {
        place(folder, m_catalogue.readRecord(n, catalogue::keys::Name, QStringLiteral("Error")));
    });
}

bool ShellShortcuts::stillNamed(const QString& name) {
    bool named = false;
    m_catalogue.forEachNamed(
        name, [&](int) { named = true; }, [] {});
    return named;
}

void ShellShortcuts::macroRenamed(const QString& oldName, const QString& newName) {
    if (oldName == newName)
        return;
    platform::reportErrors(m_dialogs, [&] {
        if (stillNamed(oldName))
            return;
        for (int folder = 1; folder <= int(ShortcutFolder::Personal); ++folder) {
            const QString path = m_folders.shortcutFolder(folder);
            for (const QString& old : ownShortcuts(path, oldName)) {
                // A name that differs in letter case only finds the old file and keeps it.
                if (place(folder, newName) != old)
                    QFile::remove(old);
            }
        }
    });
}

void ShellShortcuts::macroDeleted(const QString& name) {
    platform::reportErrors(m_dialogs, [&] {
        if (stillNamed(name))
            return;
        for (int folder = 1; folder <= int(ShortcutFolder::Personal); ++folder)
            for (const QString& own : ownShortcuts(m_folders.shortcutFolder(folder), name))
                QFile::remove(own);
    });
}

} // namespace quillet::listwin
