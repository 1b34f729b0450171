#include "authoring/widgets/TfrmWaitforWindow.h"

#include "authoring/StepCommands.h"
#include "catalogue/MacroCatalogue.h"
#include "platform/Dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillet::authoring {

TfrmWaitforWindow::TfrmWaitforWindow(catalogue::MacroCatalogue& catalogue,
                                     platform::Dialogs& dialogs, QWidget* parent)
    : StepDialog(Frame::ToolWindow, QStringLiteral("frmWaitforWindow"),
                 QStringLiteral("Wait for a Window"), {329, 290}, parent),
      m_catalogue(catalogue), m_dialogs(dialogs) {
    addLabel(QStringLiteral("Use this function to wait for a particular window to become "
                            "visible before continuing with your macro.  You can look for both "
                            "application windows and dialog boxes.  This function is not case "
                            "sensitive, but the window title to look for must be typed exactly "
                            "as it will appear on the actual window."),
             {8, 8, 313, 92}, true);
    addLabel(QStringLiteral("Window Title to Wait For"), {8, 106, 313, 17});
    m_edtWinTitle = addEdit(QStringLiteral("edtWinTitle"), {8, 124, 313, 22});
    addLabel(QStringLiteral("Example: This window's title is Wait for a Window."),
             {8, 150, 313, 17});
    addLabel(QStringLiteral("How long do you want to wait for this window before timing out "
                            "and continuing the macro?"),
             {8, 176, 313, 34}, true);
    m_edtTime = addNumberField(QStringLiteral("edtTime"), {8, 220, 49, 22});
    m_edtTime->setText(QStringLiteral("5"));
    m_optSeconds =
        addOption(QStringLiteral("optSeconds"), QStringLiteral("&Seconds"), {72, 214, 150, 17});
    m_optMinutes =
        addOption(QStringLiteral("optMinutes"), QStringLiteral("&Minutes"), {72, 234, 150, 17});
    m_optSeconds->setChecked(true);
    setFirstField(m_edtWinTitle);
    // No default button: Enter does not accept the dialog.
    connect(addOkCancel(QStringLiteral("cmdOK"), 258, false), &QPushButton::clicked, this,
            &TfrmWaitforWindow::cmdOKClick);
}

void TfrmWaitforWindow::cmdOKClick() {
    const WaitForWindowResult result =
        waitForWindowCommand(m_edtWinTitle->text(), m_edtTime->text(),
                             m_optSeconds->isChecked() ? TimeUnit::Seconds : TimeUnit::Minutes,
                             m_catalogue.waitForSeparator());
    if (result.command.isEmpty()) {
        m_dialogs.showMessage(result.message);
        (result.focus == WaitForWindowResult::Focus::Title ? m_edtWinTitle : m_edtTime)->setFocus();
        return;
    }
    finish(result.command);
}

} // namespace quillet::authoring
