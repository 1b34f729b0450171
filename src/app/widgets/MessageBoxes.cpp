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

} // namespace quillet::app
