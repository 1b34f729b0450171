#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace quillet::authoring {

// Asks for a program or document to start, with the program's file filters. Returns the
// chosen file, empty when cancelled.
QString chooseProgramFile(QWidget* parent);
// Asks for a folder ("Choose a folder below:"). Returns the chosen folder, empty when
// cancelled.
QString chooseFolder(QWidget* parent);

// The same, for a Browse button next to field: a choice replaces the field's text,
// cancelling changes nothing.
void browseProgramFile(QLineEdit* field);
void browseFolder(QLineEdit* field);

} // namespace quillet::authoring
