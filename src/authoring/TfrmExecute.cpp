/*
 * Composes a program-start command from three line edits: command line, parameters and start
 * folder. Two Browse buttons fill the first and last edits from the file and folder choosers. The
 * finishing button passes the three texts unchanged to executeCommand and hands the result to
 * finish. The StepDialog base supplies the frame, the fixed size, the layout helpers and the
 * OK/Cancel row.
 */
#include "authoring/TfrmExecute.h"

#include "authoring/FileChoosers.h"
#include "authoring/StepCommands.h"

#include <QLineEdit>
#include <QPushButton>

namespace quillet::authoring {

TfrmExecute::TfrmExecute(QWidget* parent)
    : StepDialog(Frame::DialogWithClose, QStringLiteral("frmExecute"),
                 QStringLiteral("Execute an Application"), {361, 176}, parent) {
    addLabel(QStringLiteral("Enter the command information below"), {8, 8, 345, 17});
    addLabel(QStringLiteral("Command Line:"), {8, 38, 90, 17});
    edtCommandLine = addEdit(QStringLiteral("edtCommandLine"), {100, 34, 170, 22});
    QPushButton* cmdBrowse =
        addButton(QStringLiteral("cmdBrowse"), QStringLiteral("&Browse"), {278, 33, 75, 25});
    addLabel(QStringLiteral("Parameters:"), {8, 72, 90, 17});
    edtParameters = addEdit(QStringLiteral("edtParameters"), {100, 68, 170, 22});
    addLabel(QStringLiteral("Start In:"), {8, 106, 90, 17});
    edtStartIn = addEdit(QStringLiteral("edtStartIn"), {100, 102, 170, 22});
    QPushButton* Button1 =
        addButton(QStringLiteral("Button1"), QStringLiteral("&Browse"), {278, 101, 75, 25});
    setFirstField(edtCommandLine);
    connect(cmdBrowse, &QPushButton::clicked, this, &TfrmExecute::cmdBrowseClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmExecute::Button1Click);
    // No default button: Enter does not accept the dialog.
    connect(addOkCancel(QStringLiteral("cmdFinished"), 142, false), &QPushButton::clicked, this,
            &TfrmExecute::cmdFinishedClick);
}

// An empty result from the chooser leaves the current command line as it is instead of clearing
// it.
void TfrmExecute::cmdBrowseClick() {
    const QString file = chooseProgramFile(this);
    if (!file.isEmpty())
        edtCommandLine->setText(file);
}

// This is the second Browse button, beside Start In: it picks a folder, not a program, and an
// empty result also leaves the field unchanged.
void TfrmExecute::Button1Click() {
    const QString folder = chooseFolder(this);
    if (!folder.isEmpty())
        edtStartIn->setText(folder);
}

void TfrmExecute::cmdFinishedClick() {
    // Nothing is checked here: empty fields still produce a command such as "<<EXECUTE:~~~~>>",
    // and blanks are kept because nothing is trimmed.
    finish(executeCommand(edtCommandLine->text(), edtParameters->text(), edtStartIn->text()));
}

} // namespace quillet::authoring
