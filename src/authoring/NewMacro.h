#pragma once

#include "catalogue/MacroCatalogue.h"

#include <QString>

#include <cstdint>

namespace quillet::authoring {

// A macro as the wizard (or the example installer) hands it to the catalogue.
struct NewMacro {
    catalogue::MacroType type = catalogue::MacroType::Advanced;
    QString name{};           // as typed; trailing blanks are dropped when it is stored
    std::uint16_t hotKey = 0; // 0: none
    QString trigger{};        // window title; empty: none
    QString commandLine{};    // start-application kind: program or document
    QString parameters{};     // start-application kind
    QString startIn{};        // start-application kind
    bool highSpeed = false;   // mouse-and-keyboard kind
    QString script{};         // advanced kind: the key script
};

// Appends macro as record Entries + 1 and returns its number. The advanced kind's script
// file is written first. All keys reach the catalogue in one write, so a failure leaves
// neither a half-written record nor a record pointing at a script file that could not be
// written. Raises a RuntimeError ("Unable to write to <path>") on failure.
int appendMacro(catalogue::MacroCatalogue& catalogue, const NewMacro& macro);

// Writes text line by line, each line ended by CR LF, replacing the file at once. False
// when the file cannot be written; the old file is then unchanged.
bool writeScriptFile(const QString& path, const QString& text);

} // namespace quillet::authoring
