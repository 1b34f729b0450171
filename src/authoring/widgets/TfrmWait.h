#pragma once

#include "authoring/widgets/StepDialog.h"

namespace quillet::authoring {

// The delay dialog: a time and its unit give "<<SECS" + time + ">>" or "<<MINS" + time + ">>".
class TfrmWait : public StepDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* parent = nullptr);

private:
    void cmdFinishedClick();

    QLineEdit* edtTime;
    QRadioButton* optSeconds;
    QRadioButton* optMinutes;
};

} // namespace quillet::authoring
