#include "authoring/FileChoosers.h"

#include <QFileDialog>

namespace quillet::authoring {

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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString chooseFolder(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Choose a folder below:"));
    dialog.setObjectName(QStringLiteral("BrowseFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace quillet::authoring
