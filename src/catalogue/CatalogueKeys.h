#pragma once

#include <QString>

#include <array>

// The names of the catalogue's sections and keys, as the program writes them. The file
// matches names without regard to case, so a hand-typed "filename" is the same key.
namespace quillet::catalogue {

namespace sections {
inline const QString Main = QStringLiteral("Main");
inline const QString Position = QStringLiteral("Position");
// A macro record's section is this prefix and the record number (see MacroCatalogue::sectionOf).
inline const QString RecordPrefix = QStringLiteral("Macro");
} // namespace sections

namespace keys {
// Section Main.
inline const QString Entries = QStringLiteral("Entries");
inline const QString SearchInterval = QStringLiteral("SearchInterval");
inline const QString FirstRun = QStringLiteral("FirstRun");
inline const QString ShowHints = QStringLiteral("Show Hints");
inline const QString WaitForSeparator = QStringLiteral("WaitForSeparator");

// Section Position.
inline const QString Width = QStringLiteral("Width");
inline const QString Height = QStringLiteral("Height");
inline const QString Top = QStringLiteral("Top");
inline const QString Left = QStringLiteral("Left");

// A macro record.
inline const QString Name = QStringLiteral("Name");
inline const QString Type = QStringLiteral("Type");
inline const QString HotKey = QStringLiteral("HotKey");
inline const QString FileName = QStringLiteral("FileName");
inline const QString Trigger = QStringLiteral("Trigger");
inline const QString Speed = QStringLiteral("Speed");
inline const QString FoundHandle = QStringLiteral("FoundHandle");

// Every key a macro record may hold.
inline const std::array<QString, 7> Record = {Name,    Type,  HotKey,     FileName,
                                              Trigger, Speed, FoundHandle};
} // namespace keys

} // namespace quillet::catalogue
