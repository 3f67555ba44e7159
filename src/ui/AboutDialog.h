#pragma once
// frmAbout: the program's title, icon and version, OK, and a button that starts the system's
// information tool where one is installed.
#include <QDialog>

#include <functional>

namespace tallyfox {

class Prompter;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(Prompter& prompter, QWidget* parent = nullptr);

    // Starts the system-information tool, or says "System Information Is Unavailable At This Time".
    void StartSysInfo();

    // Where the tool is looked for; tests hand in their own search.
    void SetToolFinder(std::function<QString()> finder) { findTool_ = std::move(finder); }

    // The first known system-information program found on the PATH, or an empty text.
    static QString FindSystemInfoTool();

private:
    Prompter& prompter_;
    std::function<QString()> findTool_;
};

}  // namespace tallyfox
