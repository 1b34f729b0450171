#pragma once

#include "authoring/widgets/StepDialog.h"

namespace quillet::authoring {

// The value-prompt dialog: a title gives "<<INPUT:" + title + ">>".
class TfrmInputBox : public StepDialog {
    Q_OBJECT
public:
    explicit TfrmInputBox(QWidget* parent = nullptr);

private:
    void Button1Click();

    QLineEdit* m_edtInputName;
};

} // namespace quillet::authoring
