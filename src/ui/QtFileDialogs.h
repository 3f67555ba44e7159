#pragma once
// The New command's file dialogs as real QFileDialogs, parented to the main window.
#include <QPointer>
#include <QWidget>

#include "app/FileDialogs.h"

namespace tallyfox {

// "Tallyfox Profiles (*.Tfp)|*.Tfp" as a Qt name filter; each pattern is offered in its own, lower
// and upper case, since file names differ by case here.
QString QtNameFilter(const std::string& filter);

class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::filesystem::path> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> OpenFile(const FileDialogRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace tallyfox
