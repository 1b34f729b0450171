#include "app/widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace quillet::app {

namespace {
QString caption() {
    return QStringLiteral("Quillet");
}
} // namespace

void MessageBoxes::showError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), caption(), text);
}

void MessageBoxes::showMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), caption(), text);
}

bool MessageBoxes::askYesNo(const QString& text) {
    return QMessageBox::warning(QApplication::activeWindow(), caption(), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxes::showNotice(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, caption(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace quillet::app
