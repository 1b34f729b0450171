#include "authoring/widgets/TfrmWait.h"

#include "authoring/StepCommands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillet::authoring {

TfrmWait::TfrmWait(QWidget* parent)
    : StepDialog(Frame::ToolWindow, QStringLiteral("frmWait"), QStringLiteral("Wait Time"),
                 {233, 118}, parent) {
    addLabel(QStringLiteral("Please enter the time to wait:"), {8, 8, 217, 17});
    m_edtTime = addNumberField(QStringLiteral("edtTime"), {8, 32, 49, 22});
    m_optSeconds =
        addOption(QStringLiteral("optSeconds"), QStringLiteral("&Seconds"), {72, 26, 150, 17});
    m_optMinutes =
        addOption(QStringLiteral("optMinutes"), QStringLiteral("&Minutes"), {72, 46, 150, 17});
    m_optSeconds->setChecked(true);
    setFirstField(m_edtTime);
    connect(addOkCancel(QStringLiteral("cmdFinished"), 82, true), &QPushButton::clicked, this,
            &TfrmWait::cmdFinishedClick);
}

void TfrmWait::cmdFinishedClick() {
    finish(delayCommand(m_edtTime->text(),
                        m_optSeconds->isChecked() ? TimeUnit::Seconds : TimeUnit::Minutes));
}

} // namespace quillet::authoring
