#include "authoring/widgets/FileChoosers.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>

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

// "Executables" means the files that can be run here, whatever their names: the name
// pattern lets every file through and this keeps the folders and the runnable files.
class RunnableFiles : public QSortFilterProxyModel {
public:
    // caption: the filter's caption, which the dialog shows and reports as the selected
    // filter (without its pattern, since the details are hidden).
    RunnableFiles(QFileDialog& dialog, QString caption)
        : QSortFilterProxyModel(&dialog), m_dialog(dialog), m_caption(std::move(caption)) {
        connect(&dialog, &QFileDialog::filterSelected, this, [this] { invalidateFilter(); });
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !m_dialog.selectedNameFilter().startsWith(m_caption))
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    QFileDialog& m_dialog;
    QString m_caption;
};

QString chooseProgramFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The dialog of our own, which takes the filter of runnable files.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Each filter shows its description alone; "*.*" matches every file here, also those
    // without an extension, as it does where these filters come from.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QString executables = QStringLiteral("Executables (*.exe)");
    dialog.setNameFilters(
        {QStringLiteral("All Files (*.*) (*)"), executables + QStringLiteral(" (*)"),
         QStringLiteral("Batch Files (*.bat) (*.bat)"), QStringLiteral("PIF Files (*.pif) (*.pif)"),
         QStringLiteral("Com Files (*.com) (*.com)")});
    dialog.setProxyModel(new RunnableFiles(dialog, executables));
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
