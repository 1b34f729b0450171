#include "listwin/ShellShortcut.h"

#include "catalogue/MacroCatalogue.h"
#include "listwin/DesktopEntry.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace quillet::listwin {

namespace {

// The longest name "/Open:" carries whole: the command line looks at 150 characters.
constexpr qsizetype kOpenSwitchLength = 150;

// The program folder's icon when one is installed there, else a theme icon that every
// icon theme has.
QString shortcutIcon(const QString& programFolder) {
    const QString file = programFolder + QStringLiteral("/Quillet.Ico");
    return QFileInfo::exists(file) ? file : QStringLiteral("input-keyboard");
}

} // namespace

QString shortcutFileName(const QString& macroName) {
    const qsizetype lastSeparator = std::max(
        {macroName.lastIndexOf(u'\\'), macroName.lastIndexOf(u'/'), macroName.lastIndexOf(u':')});
    const QString base = macroName.mid(lastSeparator + 1);
    return base.isEmpty() ? QString() : base + QStringLiteral(".desktop");
}

QStringList shortcutArguments(const QString& macroName) {
    const bool openCarriesIt =
        catalogue::trimControl(macroName) == macroName && macroName.size() + 2 <= kOpenSwitchLength;
    if (openCarriesIt || macroName.startsWith(u'/'))
        return {QStringLiteral("/Open:\"") + macroName + u'"', QStringLiteral("/Close")};
    return {macroName, QStringLiteral("/Close")};
}

void writeShortcut(const QString& folder, const QString& macroName, const QString& program) {
    const QString fileName = shortcutFileName(macroName);
    if (fileName.isEmpty() || !QDir().mkpath(folder))
        throw RuntimeError(kShortcutWriteError);
    const QString programFolder = QFileInfo(program).absolutePath();
    const DesktopEntry entry{macroName, program, shortcutArguments(macroName), programFolder,
                             shortcutIcon(programFolder)};
    const QString path = folder + u'/' + fileName;
    const QByteArray bytes = entry.text().toUtf8();
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile commits an empty file when its one write fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw RuntimeError(kShortcutWriteError);
    // Desktops start launchers outside the menu folders only when they are executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

ShellShortcuts::ShellShortcuts(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                               QString program, UserFolders folders)
    : m_catalogue(catalogue), m_dialogs(dialogs), m_program(std::move(program)),
      m_folders(std::move(folders)) {}

void ShellShortcuts::shortcutCreate(int folder, int n) {
    platform::reportErrors(m_dialogs, [&] {
        const QString path = m_folders.shortcutFolder(folder);
        if (path.isEmpty())
            throw RuntimeError(kShortcutWriteError);
        const QString name =
            m_catalogue.readRecord(n, QStringLiteral("Name"), QStringLiteral("Error"));
        writeShortcut(path, name, m_program);
    });
}

} // namespace quillet::listwin
