/*
 * Lays out the value-prompt dialog: a wrapped prompt, a title field of up to 50 characters, and
 * OK/Cancel with OK as the default. OK hands the title to inputBoxCommand() and ends the showing
 * with the result.
 */
#include "authoring/widgets/TfrmInputBox.h"

#include "authoring/StepCommands.h"

#include <QLineEdit>
#include <QPushButton>

namespace quillet::authoring {

TfrmInputBox::TfrmInputBox(QWidget* parent)
    : StepDialog(Frame::ToolWindow, QStringLiteral("frmInputBox"), QStringLiteral("Input Box"),
                 {281, 112}, parent) {
    addLabel(QStringLiteral("Enter the text that will appear as the title of this input box."),
             {8, 8, 265, 34}, true);
    m_edtInputName = addEdit(QStringLiteral("edtInputName"), {8, 46, 265, 22});
    m_edtInputName->setMaxLength(50);
    setFirstField(m_edtInputName);
    // okIsDefault is true here, so Enter in the title field accepts the dialog.
    connect(addOkCancel(QStringLiteral("Button1"), 78, true), &QPushButton::clicked, this,
            &TfrmInputBox::Button1Click);
}

void TfrmInputBox::Button1Click() {
    finish(inputBoxCommand(m_edtInputName->text()));
}

} // namespace quillet::authoring
