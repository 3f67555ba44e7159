// Shows the save and open dialogs. The filter text pairs descriptions with pattern lists separated
// by "|"; Qt takes the patterns from the parentheses of each description.
#include "ui/QtFileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace tallyfox {

// Turns "Tallyfox Profiles (*.Tfp)|*.Tfp" into "Tallyfox Profiles (*.Tfp *.tfp *.TFP)". Several
// pairs are joined with ";;", and an empty filter gives an empty string.
QString QtNameFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Steps by whole pairs, so a description left without a pattern list at the end is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int open = description.indexOf('(');
        // The old parentheses must go, because the pattern list is appended in new ones.
        if (open >= 0) description = description.left(open).trimmed();
        QStringList patterns;
        // A mask without letters, such as *.*, is the same in all three forms and is listed once.
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts))
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(variant)) patterns << variant;
        filters << description + " (" + patterns.join(' ') + ")";
    }
    return filters.join(";;");
}

namespace {

std::optional<std::filesystem::path> Run(QWidget* parent, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtNameFilter(request.filter));
    dialog.setDirectory(QString::fromStdString(request.startFolder.string()));
    if (!request.proposedName.empty()) dialog.selectFile(QString::fromStdString(request.proposedName));
    // Cancelling gives nullopt, so callers must test the result before using the path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialogs::SaveFile(const FileDialogRequest& request) {
    return Run(parent_, request, true);
}

std::optional<std::filesystem::path> QtFileDialogs::OpenFile(const FileDialogRequest& request) {
    return Run(parent_, request, false);
}

}  // namespace tallyfox
