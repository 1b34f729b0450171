#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillet::authoring {

// What the five step dialogs share: a window created once and shown modally, centred on
// the screen, whose fields keep their values between showings; OK hands back a command.
class StepDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog until OK or Cancel; the command OK produced, nothing on Cancel.
    std::optional<QString> compose();

protected:
    // A tool window with a small caption and no system buttons, or a dialog frame with a
    // close button.
    enum class Frame { ToolWindow, DialogWithClose };
    StepDialog(Frame frame, const QString& objectName, const QString& caption, QSize size,
               QWidget* parent);

    // The field that takes the focus when the dialog is shown.
    void setFirstField(QWidget* field) { m_firstField = field; }
    // Ends the showing with command as the result.
    void finish(const QString& command);

    QLabel* addLabel(const QString& text, const QRect& geometry, bool wordWrap = false);
    QLineEdit* addEdit(const QString& objectName, const QRect& geometry);
    // A field of up to three digits; positions without a digit read as blanks.
    QLineEdit* addNumberField(const QString& objectName, const QRect& geometry);
    QRadioButton* addOption(const QString& objectName, const QString& text, const QRect& geometry);
    // A button that Enter does not press unless it has the focus.
    QPushButton* addButton(const QString& objectName, const QString& text, const QRect& geometry);
    // "&OK" and "&Cancel" side by side, centred at top; okIsDefault makes Enter press OK.
    // Cancel only closes the dialog. Returns OK, for its handler.
    QPushButton* addOkCancel(const QString& okName, int top, bool okIsDefault);

    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_firstField = nullptr;
    QString m_command;
};

} // namespace quillet::authoring
