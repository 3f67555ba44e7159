// The export dialog: two drop-down lists and OK / Cancel; the choice is read back as the core's
// source and format.
#include "ui/ExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include "app/FileDialogs.h"
#include "app/Paths.h"
#include "window/Workbench.h"

namespace tallyfox {

ExportDialog::ExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmExport");
    setWindowTitle("Export Results");
    source_ = new QComboBox(this);
    source_->setObjectName("cboExportFrom");
    // The enum value travels as item data, so Source and SetSource do not depend on the order or
    // wording of the entries; the format list works the same way.
    source_->addItem("ProcessOut - processed, waiting for review", int(ExportSource::Out));
    source_->addItem("ProcessFinal - accepted", int(ExportSource::Final));
    source_->addItem("ProcessReject - rejected", int(ExportSource::Reject));
    format_ = new QComboBox(this);
    format_->setObjectName("cboExportFormat");
    format_->addItem("CSV (spreadsheets)", int(ExportFormat::Csv));
    format_->addItem("JSON", int(ExportFormat::Json));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Changing the text leaves the button's accept role in place, so it still raises accepted.
    buttons->button(QDialogButtonBox::Ok)->setText("&Export…");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow("&From:", source_);
    form->addRow("F&ormat:", format_);
    form->addRow(buttons);
}

ExportSource ExportDialog::Source() const { return ExportSource(source_->currentData().toInt()); }
ExportFormat ExportDialog::Format() const { return ExportFormat(format_->currentData().toInt()); }
// findData gives -1 for a value not in the list, which leaves nothing chosen; Source would then
// read the empty data as 0. SetFormat and Format behave alike.
void ExportDialog::SetSource(ExportSource source) { source_->setCurrentIndex(source_->findData(int(source))); }
void ExportDialog::SetFormat(ExportFormat format) { format_->setCurrentIndex(format_->findData(int(format))); }

// Two questions come before any work, and the export runs after both are answered. The dialog
// object lives until the function returns, so its choices can still be read once exec has closed
// it.
void RunExportDialog(QWidget* parent, Workbench& bench, FileDialogs& dialogs) {
    ExportDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return;
    const ExportSource source = dialog.Source();
    const ExportFormat format = dialog.Format();
    const std::string extension = format == ExportFormat::Csv ? ".csv" : ".json";
    FileDialogRequest request;
    request.startFolder = PathFromUtf8(bench.settings.WorkDir);
    request.proposedName = ExportSourceName(source) + extension;
    request.filter = format == ExportFormat::Csv ? "CSV Files (*.csv)|*.csv" : "JSON Files (*.json)|*.json";
    std::optional<std::filesystem::path> file = dialogs.SaveFile(request);
    if (!file) return;
    // "results" becomes "results.csv", while "results.txt" is kept. The contents follow the chosen
    // format, not the name, and a name such as "run.1" counts as having an extension.
    if (!file->has_extension()) *file += extension;
    ExportResultsToFile(bench, source, format, *file);
}

}  // namespace tallyfox
