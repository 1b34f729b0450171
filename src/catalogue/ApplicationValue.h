#pragma once

#include <QString>

namespace quillet::catalogue {

// The FileName value of a start-application record: program or document, parameters and
// start-in folder, joined by "~~". Empty fields stay in the value, so a written value
// always holds two separators.
struct ApplicationCommand {
    QString file;
    QString parameters;
    QString folder;
    bool separated = false; // whether the value held a separator at all
};

QString joinApplicationValue(const QString& file, const QString& parameters, const QString& folder);
// Splits at the first "~~" and then at the next; with one separator everything after it
// is the parameters, and a value without one is the file alone.
ApplicationCommand splitApplicationValue(const QString& value);

} // namespace quillet::catalogue
