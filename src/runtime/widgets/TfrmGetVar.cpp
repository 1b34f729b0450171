#include "runtime/widgets/TfrmGetVar.h"

#include "runtime/widgets/WindowCentring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace quillet::runtime {

TfrmGetVar::TfrmGetVar(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblPrompt(new QLabel(this)), edtVal(new QLineEdit(this)), Button1(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmGetVar"));
    setWindowTitle(QStringLiteral("Quillet Input Box"));
    setFixedSize(233, 100);

    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setGeometry(4, 2, 225, 41);
    lblPrompt->setWordWrap(true);
    lblPrompt->setTextFormat(Qt::PlainText); // the prompt is script text, not markup
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    edtVal->setObjectName(QStringLiteral("edtVal"));
    edtVal->setGeometry(4, 45, 225, 22);

    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("&OK"));
    Button1->setGeometry(79, 71, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TfrmGetVar::Button1Click);
}

void TfrmGetVar::Button1Click() {
    accept();
}

void TfrmGetVar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    raise();
    activateWindow();
    edtVal->setFocus();
}

QString TfrmGetVar::askValue(const QString& prompt) {
    // A macro that runs while the prompt is open and asks too gets a prompt of its own.
    if (m_asking) {
        TfrmGetVar nested(parentWidget());
        return nested.askValue(prompt);
    }
    m_asking = true;
    lblPrompt->setText(prompt);
    exec();
    m_asking = false;
    const QString value = edtVal->text();
    edtVal->clear();
    return value;
}

} // namespace quillet::runtime
