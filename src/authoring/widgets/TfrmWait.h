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

    QLineEdit* m_edtTime;
    QRadioButton* m_optSeconds;
    QRadioButton* m_optMinutes;
};

} // namespace quillet::authoring
