#pragma once

#include "authoring/widgets/StepDialog.h"

namespace quillet::authoring {

// The program-start dialog: "<<EXECUTE:" + command line + "~~" + parameters + "~~" +
// start-in folder + ">>", each field as typed.
class TfrmExecute : public StepDialog {
    Q_OBJECT
public:
    explicit TfrmExecute(QWidget* parent = nullptr);

private:
    void cmdFinishedClick();

    QLineEdit* m_edtCommandLine;
    QLineEdit* m_edtParameters;
    QLineEdit* m_edtStartIn;
};

} // namespace quillet::authoring
