#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace quillet::listwin {

// The six places a macro's shortcut can be put, numbered as the list window's "Create
// Shortcut..." items and the wizard's choices.
enum class ShortcutFolder {
    Desktop = 1,
    StartMenu = 2,
    ProgramsMenu = 3,
    StartUp = 4,
    Favorites = 5,
    Personal = 6,
};

// Where the user's folders are, as the freedesktop base directories and xdg-user-dirs
// say. The environment is given, so that tests can point every folder into a temporary
// directory.
class UserFolders {
public:
    explicit UserFolders(
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    // The folder for a shortcut, without a trailing separator; empty for a number that
    // names no folder.
    QString shortcutFolder(int folder) const;

    QString home() const;
    QString configHome() const; // $XDG_CONFIG_HOME, ~/.config by default
    QString dataHome() const;   // $XDG_DATA_HOME, ~/.local/share by default
    // $XDG_DATA_DIRS (absolute entries only), /usr/local/share and /usr/share by default.
    QStringList dataDirs() const;
    // A folder of xdg-user-dirs ("DESKTOP", "DOCUMENTS", ...) from user-dirs.dirs, or
    // fallback (relative to the home folder) when it is not listed there.
    QString userDir(const QString& kind, const QString& fallback) const;

private:
    QString baseDir(const QString& variable, const QString& fallback) const;

    QProcessEnvironment m_environment;
};

} // namespace quillet::listwin
