/*
 * Reads catalogue records into list rows, captions and status text, each reader holding one
 * ProfileFile::Operation on the catalogue's file for all its reads. Record n becomes row n - 1.
 */
#include "listwin/MacroRows.h"

#include "catalogue/MacroCatalogue.h"
#include "common/ShortcutText.h"

namespace quillet::listwin {

// Kinds 2 and 4 share icon 1 and kind 3 gets icon 2; kind 1 and any other value get icon 0.
int iconOfType(int type) {
    switch (type) {
    case 2:
    case 4:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

QString typeDescription(int type) {
    switch (type) {
    case 1:
        return QStringLiteral(" - Starts an Application or Document");
    case 2:
        return QStringLiteral(" - Plays back Keystrokes");
    case 3:
        return QStringLiteral(" - Plays back Mouse and Keyboard");
    case 4:
        return QStringLiteral(" - Advanced Macro");
    default:
        return {};
    }
}

namespace {

// The record's section name is passed as the default, so a record without a Name shows its
// section.
QString captionOf(catalogue::MacroCatalogue& catalogue, int n) {
    return catalogue.readRecord(n, catalogue::keys::Name, catalogue::MacroCatalogue::sectionOf(n));
}

} // namespace

QString recordCaption(catalogue::MacroCatalogue& catalogue, int n) {
    catalogue::ProfileFile::Operation operation(catalogue.file());
    // The range check turns a row number past Entries into an empty caption; with 3 entries, n = 4
    // returns "".
    return n >= 1 && n <= catalogue.entries() ? captionOf(catalogue, n) : QString();
}

QList<MacroRow> readMacroRows(catalogue::MacroCatalogue& catalogue, platform::Keyboard& keyboard) {
    catalogue::ProfileFile::Operation operation(catalogue.file());
    QList<MacroRow> rows;
    const int count = catalogue.entries();
    // A negative Entries reserves nothing, and the loop then runs zero times.
    rows.reserve(std::max(count, 0));
    for (int n = 1; n <= count; ++n) {
        MacroRow row;
        // A missing Type reads as kind 1, which gives icon 0.
        row.icon = iconOfType(catalogue.readRecordInt(n, catalogue::keys::Type, 1));
        row.caption = captionOf(catalogue, n);
        const int hotKey = catalogue.readRecordInt(n, catalogue::keys::HotKey, 0);
        // HotKey is narrowed to 16 bits before it is turned into display text.
        row.shortcut = common::shortcutDisplayText(static_cast<std::uint16_t>(hotKey), keyboard);
        row.trigger = catalogue.readRecord(n, catalogue::keys::Trigger, QString());
        rows.append(row);
    }
    return rows;
}

QString statusTextOf(catalogue::MacroCatalogue& catalogue, int n) {
    catalogue::ProfileFile::Operation operation(catalogue.file());
    // Here a missing Type reads as 0, which has no description, so the status line is then just
    // the Name.
    return catalogue.readRecord(n, catalogue::keys::Name, QString()) +
           typeDescription(catalogue.readRecordInt(n, catalogue::keys::Type, 0));
}

} // namespace quillet::listwin
