/*
 * Shows hint text in a modal tool window whose text area borrows the tooltip colours, with a "Show
 * hints" box and a default OK. showHint() asks HintLogic whether hints are on before it fills the
 * text and runs exec(). done() is reached on each close, and it passes the check box state to
 * HintLogic::formClose(), reporting any error through the Dialogs object.
 */
#include "authoring/widgets/TfrmHint.h"

#include "platform/ErrorReport.h"
#include "runtime/widgets/WindowCentring.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace quillet::authoring {

TfrmHint::TfrmHint(catalogue::MacroCatalogue& catalogue, platform::Dialogs& dialogs,
                   QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_logic(catalogue),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TfrmHint"));
    setWindowTitle(QStringLiteral("Quillet Hints"));
    setModal(true);

    m_mmoHint = new QPlainTextEdit(this);
    m_mmoHint->setObjectName(QStringLiteral("mmoHint"));
    m_mmoHint->setReadOnly(true);
    m_mmoHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The read-only area takes the tooltip's background and text colours, so the hint looks like a
    // tooltip.
    QPalette palette = m_mmoHint->palette();
    palette.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    m_mmoHint->setPalette(palette);

    m_cbShowHint = new QCheckBox(QStringLiteral("Show hints"), this);
    m_cbShowHint->setObjectName(QStringLiteral("cbShowHint"));
    // Checked only at construction; later showings keep whatever state the user left.
    m_cbShowHint->setChecked(true);

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_cbShowHint);
    bottom->addStretch();
    bottom->addWidget(m_cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_mmoHint);
    layout->addLayout(bottom);
    resize(340, 200);
}

void TfrmHint::showHint(const QString& text) {
    // When hints are off, both the text and the window are left untouched.
    if (!m_logic.hintsOn())
        return;
    m_mmoHint->setPlainText(text);
    exec();
}

void TfrmHint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runtime::centreOnScreen(this);
    // The focus goes to OK on each showing, so Space presses it at once.
    m_cmdOK->setFocus();
}

void TfrmHint::done(int result) {
    // The base class runs first, so the box is already hidden when formClose() runs.
    QDialog::done(result);
    // The check box is read on every close, whether the box was closed by OK or by Escape.
    platform::reportErrors(m_dialogs, [&] { m_logic.formClose(m_cbShowHint->isChecked()); });
}

} // namespace quillet::authoring
