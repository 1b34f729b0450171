#include "authoring/widgets/FileChoosers.h"

#include <QFileDialog>
#include <QLineEdit>

namespace quillet::authoring {

namespace {

QString choice(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void replaceWithChoice(QLineEdit* field, const QString& chosen) {
    if (!chosen.isEmpty())
        field->setText(chosen);
}

} // namespace

QString chooseProgramFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Each filter shows its description alone; "*.*" matches every file here, also those
    // without an extension, as it does where these filters come from.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(
        {QStringLiteral("All Files (*.*) (*)"), QStringLiteral("Executables (*.exe) (*.exe)"),
         QStringLiteral("Batch Files (*.bat) (*.bat)"), QStringLiteral("PIF Files (*.pif) (*.pif)"),
         QStringLiteral("Com Files (*.com) (*.com)")});
    return choice(dialog);
}

QString chooseFolder(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Choose a folder below:"));
    dialog.setObjectName(QStringLiteral("BrowseFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return choice(dialog);
}

void browseProgramFile(QLineEdit* field) {
    replaceWithChoice(field, chooseProgramFile(field->window()));
}

void browseFolder(QLineEdit* field) {
    replaceWithChoice(field, chooseFolder(field->window()));
}

} // namespace quillet::authoring
