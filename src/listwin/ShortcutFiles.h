#pragma once

#include "listwin/DesktopEntry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillet::listwin {

// The launcher files this program writes, one folder at a time. A file is the program's
// own when it carries DesktopEntry::MacroKey; only such files are ever replaced, renamed
// or removed, and a new one never takes the place of a file that exists.

// The preferred file name of the shortcut for a macro: "quillet-", the whole name with
// "%", "/", "\" and control characters written as "%XX", and ".desktop". Two names never
// share one. A name too long for a file name keeps its start and adds a digest of the
// whole. Empty for an empty name.
QString shortcutFileName(const QString& macroName);

// The macro an own launcher file was written for; nullopt for any other file.
std::optional<QString> shortcutMacroName(const QString& file);

// The own launcher files in folder written for macroName (letters a to z compared
// without regard to case, as the command line matches names).
QStringList ownShortcuts(const QString& folder, const QString& macroName);

// Other places where a launcher of this file name would be found under the same desktop
// file id (menus show only one of them), or none outside the menus.
using SameIdPlaces = std::function<QStringList(const QString& fileName)>;

// Writes entry into folder (created, 0700, when missing): over the own launcher already
// there for its macro, else under the first free name (shortcutFileName, then "-2",
// "-3"... before ".desktop") that no file takes, here or at sameId's places. Returns
// the path. Raises kShortcutWriteError when nothing can be written; an old file is then
// as it was.
QString placeShortcut(const QString& folder, const DesktopEntry& entry, const SameIdPlaces& sameId);

// The text shown when a shortcut file cannot be written.
inline const QString kShortcutWriteError = QStringLiteral("Erreur en écriture.");

} // namespace quillet::listwin
