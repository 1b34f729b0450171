/*
 * Lays out the program-start dialog: three text fields, two browse buttons that fill the
 * command-line and start-in fields, and OK/Cancel. OK hands the three fields, as typed, to
 * executeCommand() and ends the showing with the result through finish().
 */
#include "authoring/widgets/TfrmExecute.h"

#include "authoring/StepCommands.h"
#include "authoring/widgets/FileChoosers.h"

#include <QLineEdit>
#include <QPushButton>

namespace quillet::authoring {

TfrmExecute::TfrmExecute(QWidget* parent)
    : StepDialog(Frame::DialogWithClose, QStringLiteral("frmExecute"),
                 QStringLiteral("Execute an Application"), {361, 176}, parent) {
    addLabel(QStringLiteral("Enter the command information below"), {8, 8, 345, 17});
    addLabel(QStringLiteral("Command Line:"), {8, 38, 96, 17});
    m_edtCommandLine = addEdit(QStringLiteral("edtCommandLine"), {106, 34, 164, 22});
    QPushButton* cmdBrowse =
        addButton(QStringLiteral("cmdBrowse"), QStringLiteral("&Browse"), {278, 33, 75, 25});
    addLabel(QStringLiteral("Parameters:"), {8, 72, 96, 17});
    m_edtParameters = addEdit(QStringLiteral("edtParameters"), {106, 68, 164, 22});
    addLabel(QStringLiteral("Start In:"), {8, 106, 96, 17});
    m_edtStartIn = addEdit(QStringLiteral("edtStartIn"), {106, 102, 164, 22});
    QPushButton* Button1 =
        addButton(QStringLiteral("Button1"), QStringLiteral("B&rowse"), {278, 101, 75, 25});
    setFirstField(m_edtCommandLine);
    // cmdBrowse picks a program file for the command line, and Button1 picks a folder for Start
    // In; no button fills Parameters.
    connect(cmdBrowse, &QPushButton::clicked, this,
            [this] { browseProgramFile(m_edtCommandLine); });
    connect(Button1, &QPushButton::clicked, this, [this] { browseFolder(m_edtStartIn); });
    // No default button: Enter does not accept the dialog.
    connect(addOkCancel(QStringLiteral("cmdFinished"), 142, false), &QPushButton::clicked, this,
            &TfrmExecute::cmdFinishedClick);
}

void TfrmExecute::cmdFinishedClick() {
    // The arguments follow the order of the command: command line, parameters, then start-in
    // folder.
    finish(executeCommand(m_edtCommandLine->text(), m_edtParameters->text(), m_edtStartIn->text()));
}

} // namespace quillet::authoring
