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

    QLineEdit* edtCommandLine;
    QLineEdit* edtParameters;
    QLineEdit* edtStartIn;
};

} // namespace quillet::authoring
