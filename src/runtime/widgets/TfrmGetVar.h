#pragma once

#include "runtime/ValuePrompt.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet::runtime {

// The value prompt of <<INPUT:: a small tool window with the prompt, one edit box and an
// OK button. Only OK (or Enter) closes it; it has no close box and ignores Escape.
class TfrmGetVar : public QDialog, public ValuePrompt {
    Q_OBJECT
public:
    explicit TfrmGetVar(QWidget* parent = nullptr);

    QString askValue(const QString& prompt) override;
    void reject() override {} // only OK closes the prompt

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    QLabel* m_lblPrompt;
    QLineEdit* m_edtVal;
    QPushButton* m_button1;
    bool m_asking = false;
};

} // namespace quillet::runtime
