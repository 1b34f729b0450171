#pragma once

#include "authoring/widgets/StepDialog.h"

namespace quillet::authoring {

// The repetition dialog: a count gives "<<REP" + count + ">>".
class TfrmRepeat : public StepDialog {
    Q_OBJECT
public:
    explicit TfrmRepeat(QWidget* parent = nullptr);

private:
    void cmdFinishedClick();

    QLineEdit* m_edtRepCount;
};

} // namespace quillet::authoring
