#pragma once

class QLineEdit;

namespace quillet::authoring {

// Asks for a program or document to start, with the program's file filters; a chosen file
// replaces the text of field. Cancelling changes nothing.
void browseProgramFile(QLineEdit* field);
// Asks for a folder ("Choose a folder below:"); a chosen folder replaces the text of field.
void browseFolder(QLineEdit* field);

} // namespace quillet::authoring
