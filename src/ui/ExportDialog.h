#pragma once
// Options > Export results…: a small dialog chooses the folder (ProcessOut, ProcessFinal or
// ProcessReject) and the format (CSV or JSON), then the save dialog chooses the file, which is
// written by the same code as tallyfox-cli export.
#include <QDialog>

#include "window/ExportResultsToFile.h"

class QComboBox;

namespace tallyfox {

class FileDialogs;

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(QWidget* parent = nullptr);

    ExportSource Source() const;
    ExportFormat Format() const;
    void SetSource(ExportSource source);
    void SetFormat(ExportFormat format);

private:
    QComboBox* source_;
    QComboBox* format_;
};

// The whole command: the dialog, the save dialog (starting in the working folder, proposing the
// folder's name with the format's extension), then the export. Cancelling either dialog does
// nothing. A chosen name without an extension gets the format's.
void RunExportDialog(QWidget* parent, Workbench& bench, FileDialogs& dialogs);

}  // namespace tallyfox
