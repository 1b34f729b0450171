#include "listwin/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace quillet::listwin {

UserFolders::UserFolders(QProcessEnvironment environment) : m_environment(std::move(environment)) {}

QString UserFolders::home() const {
    const QString home = m_environment.value(QStringLiteral("HOME"));
    return home.isEmpty() ? QDir::homePath() : QDir::cleanPath(home);
}

QString UserFolders::baseDir(const QString& variable, const QString& fallback) const {
    // Relative values are invalid by the base directory rules and are ignored.
    const QString value = m_environment.value(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : home() + u'/' + fallback;
}

QString UserFolders::configHome() const {
    return baseDir(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config"));
}

QString UserFolders::dataHome() const {
    return baseDir(QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share"));
}

QStringList UserFolders::dataDirs() const {
    QStringList dirs;
    for (const QString& dir : m_environment.value(QStringLiteral("XDG_DATA_DIRS")).split(u':'))
        if (QDir::isAbsolutePath(dir))
            dirs.append(QDir::cleanPath(dir));
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}

QString UserFolders::userDir(const QString& kind, const QString& fallback) const {
    // Lines of the form XDG_DESKTOP_DIR="$HOME/Desktop" or ="/absolute/path"; the file is
    // written by xdg-user-dirs-update and read the same way by xdg-user-dir.
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QRegularExpression line(QStringLiteral("^\\s*XDG_%1_DIR\\s*=\\s*\"(.*)\"\\s*$")
                                          .arg(QRegularExpression::escape(kind)));
        QString found;
        while (!file.atEnd()) {
            const auto match = line.match(QString::fromUtf8(file.readLine()).trimmed());
            if (match.hasMatch())
                found = match.captured(1); // the last assignment wins, as in the shell
        }
        found.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        if (found.startsWith(QStringLiteral("$HOME")))
            found = home() + found.mid(5);
        if (QDir::isAbsolutePath(found))
            return QDir::cleanPath(found);
    }
    return home() + u'/' + fallback;
}

QString UserFolders::shortcutFolder(int folder) const {
    switch (static_cast<ShortcutFolder>(folder)) {
    case ShortcutFolder::Desktop:
        return userDir(QStringLiteral("DESKTOP"), QStringLiteral("Desktop"));
    case ShortcutFolder::StartMenu:
        return dataHome() + QStringLiteral("/applications");
    case ShortcutFolder::ProgramsMenu:
        // A folder of its own, so that a shortcut placed in both menus is two entries, as a
        // user who chose both expects; menus list entries of subfolders too.
        return dataHome() + QStringLiteral("/applications/quillet");
    case ShortcutFolder::StartUp:
        return configHome() + QStringLiteral("/autostart");
    case ShortcutFolder::Favorites:
        // Desktops keep no folder of favourite links; a "Favorites" folder in the home
        // folder is where a user looks for one.
        return home() + QStringLiteral("/Favorites");
    case ShortcutFolder::Personal:
        return userDir(QStringLiteral("DOCUMENTS"), QStringLiteral("Documents"));
    }
    return {};
}

} // namespace quillet::listwin
