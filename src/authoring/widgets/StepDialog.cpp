/*
 * Gives the step dialogs their shared frame. The constructor fixes the window flags, name, title
 * and size, and the add helpers place child widgets at fixed positions. compose() clears the last
 * command, runs the dialog modally and returns a command only when finish() stored one and
 * accepted the dialog; any other way of ending the showing returns nothing. Every showing centres
 * the window on the screen and gives the focus to the field set by setFirstField().
 */
#include "authoring/widgets/StepDialog.h"

#include "runtime/widgets/WindowCentring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace quillet::authoring {

namespace {

// Both frames customise the caption so that only the listed hints apply; only the dialog frame
// adds a close button.
Qt::WindowFlags flagsOf(bool toolWindow) {
    if (toolWindow)
        return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

} // namespace

StepDialog::StepDialog(Frame frame, const QString& objectName, const QString& caption, QSize size,
                       QWidget* parent)
    : QDialog(parent, flagsOf(frame == Frame::ToolWindow)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFixedSize(size);
}

std::optional<QString> StepDialog::compose() {
    // Cleared first, so a command from an earlier showing can never be returned by this one.
    m_command.clear();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_command;
}

void StepDialog::finish(const QString& command) {
    // Stored before accept(), because compose() reads it once exec() returns.
    m_command = command;
    accept();
}

QLabel* StepDialog::addLabel(const QString& text, const QRect& geometry, bool wordWrap) {
    auto* label = new QLabel(text, this);
    label->setGeometry(geometry);
    label->setWordWrap(wordWrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit* StepDialog::addEdit(const QString& objectName, const QRect& geometry) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setGeometry(geometry);
    return edit;
}

QLineEdit* StepDialog::addNumberField(const QString& objectName, const QRect& geometry) {
    QLineEdit* edit = addEdit(objectName, geometry);
    // Mask "999;_" allows three optional digit positions and shows '_' in each blank one.
    edit->setInputMask(QStringLiteral("999;_"));
    return edit;
}

QRadioButton* StepDialog::addOption(const QString& objectName, const QString& text,
                                    const QRect& geometry) {
    auto* option = new QRadioButton(text, this);
    option->setObjectName(objectName);
    option->setGeometry(geometry);
    return option;
}

QPushButton* StepDialog::addButton(const QString& objectName, const QString& text,
                                   const QRect& geometry) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    // With autoDefault off, a button with the focus is not made the default, so Enter presses only
    // a button given setDefault(true).
    button->setAutoDefault(false);
    return button;
}

QPushButton* StepDialog::addOkCancel(const QString& okName, int top, bool okIsDefault) {
    // The two 75-pixel buttons and the 8-pixel gap take 158 pixels, centred in the width; for a
    // width of 281 this gives left = (281 - 158) / 2 = 61, and Cancel starts at 61 + 83 = 144.
    const int left = (width() - 2 * 75 - 8) / 2;
    QPushButton* ok = addButton(okName, QStringLiteral("&OK"), {left, top, 75, 25});
    ok->setDefault(okIsDefault);
    QPushButton* cancel =
        addButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), {left + 83, top, 75, 25});
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return ok;
}

void StepDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on every showing, so a window the user moved comes back to the centre the next time.
    runtime::centreOnScreen(this);
    activateWindow();
    // When no first field was set, the focus is left where Qt puts it.
    if (m_firstField)
        m_firstField->setFocus();
}

} // namespace quillet::authoring
