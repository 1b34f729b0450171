/*
 * Builds the input dialog in code and runs it modally for each askValue. OK or Enter accepts it,
 * then the text is read and cleared; a request arriving while it is open gets a dialog of its own.
 */
#include "runtime/widgets/TfrmGetVar.h"

#include "runtime/widgets/WindowCentring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace quillet::runtime {

TfrmGetVar::TfrmGetVar(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_lblPrompt(new QLabel(this)), m_edtVal(new QLineEdit(this)),
      m_button1(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmGetVar"));
    setWindowTitle(QStringLiteral("Quillet Input Box"));
    setFixedSize(233, 100);

    m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_lblPrompt->setGeometry(4, 2, 225, 41);
    m_lblPrompt->setWordWrap(true);
    m_lblPrompt->setTextFormat(Qt::PlainText); // the prompt is script text, not markup
    m_lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_edtVal->setObjectName(QStringLiteral("edtVal"));
    m_edtVal->setGeometry(4, 45, 225, 22);

    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setText(QStringLiteral("&OK"));
    m_button1->setGeometry(79, 71, 75, 25);
    // As the default button it is also pressed by Enter in the edit box.
    m_button1->setDefault(true);
    connect(m_button1, &QPushButton::clicked, this, &TfrmGetVar::Button1Click);
}

void TfrmGetVar::Button1Click() {
    accept();
}

void TfrmGetVar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred after the base handler at every showing, so the frame size is used once the window
    // manager has framed it.
    centreOnScreen(this);
    raise();
    activateWindow();
    m_edtVal->setFocus();
}

QString TfrmGetVar::askValue(const QString& prompt) {
    // A macro that runs while the prompt is open and asks too gets a prompt of its own.
    if (m_asking) {
        // Lives only for this call, with the same parent, and is destroyed on return.
        TfrmGetVar nested(parentWidget());
        return nested.askValue(prompt);
    }
    m_asking = true;
    m_lblPrompt->setText(prompt);
    // Runs a nested event loop until accept, which Button1Click calls.
    exec();
    m_asking = false;
    const QString value = m_edtVal->text();
    m_edtVal->clear();
    return value;
}

} // namespace quillet::runtime
