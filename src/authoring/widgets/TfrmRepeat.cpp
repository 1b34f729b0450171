#include "authoring/widgets/TfrmRepeat.h"

#include "authoring/StepCommands.h"

#include <QLineEdit>
#include <QPushButton>

namespace quillet::authoring {

TfrmRepeat::TfrmRepeat(QWidget* parent)
    : StepDialog(Frame::ToolWindow, QStringLiteral("frmRepeat"),
                 QStringLiteral("Number of Times to Repeat"), {320, 146}, parent) {
    addLabel(QStringLiteral("Use this function to repeat all or a part of this macro a given "
                            "number of times.  Make sure that you end the repetition with an "
                            "end repeat command later in the macro."),
             {8, 8, 304, 62}, true);
    addLabel(QStringLiteral("Repeat this sequence"), {8, 82, 130, 17});
    m_edtRepCount = addNumberField(QStringLiteral("edtRepCount"), {140, 78, 41, 22});
    addLabel(QStringLiteral("times."), {188, 82, 60, 17});
    setFirstField(m_edtRepCount);
    // No default button: Enter does not accept the count.
    connect(addOkCancel(QStringLiteral("cmdFinished"), 112, false), &QPushButton::clicked, this,
            &TfrmRepeat::cmdFinishedClick);
}

void TfrmRepeat::cmdFinishedClick() {
    finish(repeatCommand(m_edtRepCount->text()));
}

} // namespace quillet::authoring
