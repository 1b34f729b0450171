#pragma once

#include <QString>

class QWidget;

namespace quillet::authoring {

// Asks for a program or document to start, with the program's file filters. Empty when
// the user cancels.
QString chooseProgramFile(QWidget* parent);
// Asks for a folder ("Choose a folder below:"). Empty when the user cancels.
QString chooseFolder(QWidget* parent);

} // namespace quillet::authoring
