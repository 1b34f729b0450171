#pragma once

#include "authoring/HintLogic.h"
#include "authoring/HintPresenter.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace quillet::platform {
class Dialogs;
}

namespace quillet::authoring {

// The hint box: a small tool window with the hint text, the "Show hints" check box (which
// keeps its state between showings) and OK, which Enter and Escape both press.
class TfrmHint : public QDialog, public HintPresenter {
    Q_OBJECT
public:
    TfrmHint(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
             QWidget* parent = nullptr);

    HintLogic& logic() { return m_logic; }

    // ShowHint: while hints are on, shows text modally; otherwise does nothing.
    void showHint(const QString& text) override;

    // Every way of closing the box ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    HintLogic m_logic;
    platform::Dialogs& m_dialogs;
    QPlainTextEdit* m_mmoHint = nullptr;
    QCheckBox* m_cbShowHint = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace quillet::authoring
