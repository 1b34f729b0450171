/*
 * Opens modal file dialogs over the window that holds a line edit, and writes the user's choice
 * into it. One dialog picks an existing file using the program's filters; the other picks a
 * folder.
 */
#include "authoring/FileChoosers.h"

#include <QFileDialog>
#include <QLineEdit>

namespace quillet::authoring {

namespace {

void replaceWithChoice(QFileDialog& dialog, QLineEdit* field) {
    // Only the first selected path is used; a cancelled dialog, an empty selection or an empty
    // first path leaves field as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() &&
        !dialog.selectedFiles().constFirst().isEmpty())
        field->setText(dialog.selectedFiles().constFirst());
}

} // namespace

void browseProgramFile(QLineEdit* field) {
    // field must not be null, because its window parents the dialog.
    QFileDialog dialog(field->window());
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Each filter shows its description alone; "*.*" matches every file here, also those
    // without an extension, as it does where these filters come from.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(
        {QStringLiteral("All Files (*.*) (*)"), QStringLiteral("Executables (*.exe) (*.exe)"),
         QStringLiteral("Batch Files (*.bat) (*.bat)"), QStringLiteral("PIF Files (*.pif) (*.pif)"),
         QStringLiteral("Com Files (*.com) (*.com)")});
    replaceWithChoice(dialog, field);
}

void browseFolder(QLineEdit* field) {
    QFileDialog dialog(field->window(), QStringLiteral("Choose a folder below:"));
    dialog.setObjectName(QStringLiteral("BrowseFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    // Together with Directory mode, this lists only folders.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    replaceWithChoice(dialog, field);
}

} // namespace quillet::authoring
