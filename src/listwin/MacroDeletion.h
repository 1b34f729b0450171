#pragma once

#include <QString>

namespace quillet::catalogue {
class MacroCatalogue;
}

namespace quillet::listwin {

// Deletes record number: every record above it moves down by one with its record keys, the
// last section is erased and Entries lowered, all in one replacement of the catalogue, so a
// failure ("Unable to write to ...", raised) leaves the catalogue and the files as they
// were. Only then are the files caption + ".key" and caption + ".dat" removed from the
// macro folder (missing ones silently; a caption that would name a file outside the folder
// removes nothing). When record number is not the macro captioned caption (the catalogue
// changed behind the list), nothing changes and the result is false.
bool deleteMacroRecord(catalogue::MacroCatalogue& catalogue, int number, const QString& caption);

} // namespace quillet::listwin
