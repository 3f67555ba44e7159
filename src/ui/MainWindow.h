#pragma once
// frmTallyfox, the main window "TallyfoxBoxes": menus, status bar and (as they land) the
// toolbars, panes and image view. It owns nothing of the program's state; the Workbench does.
#include <QMainWindow>

#include <map>
#include <string>

#include "app/WindowLoad.h"

class QLabel;

namespace tallyfox {

struct Workbench;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Workbench& bench, ImageLibrary library = FreeImageLibrary(), QWidget* parent = nullptr);

    // The window's load steps; run once before the window is shown.
    void Load();

    QLabel* StatusPanel(const std::string& key) const;

public slots:
    void ShowSettings();
    void ShowAbout();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();

    Workbench& bench_;
    ImageLibrary library_;
    std::map<std::string, QLabel*, std::less<>> panels_;
};

}  // namespace tallyfox
