#pragma once
// frmTallyfox, the main window "TallyfoxBoxes": menus, status bar, the main toolbar, the profile
// pane (chkActive above the thumbnail strip) or in its place the review pane (cboProfiles above
// lvwReview), the image view ImgEdit1, the frame fraConfig with the editor toolbar and the box
// list, and ProgressBar1. Every control renders a model of the
// Workbench; user actions go to the core's handlers, and the controls are placed by the window's
// layout rules whenever the window is resized: the three panes (profile or review pane, image view,
// fraConfig) side by side in a splitter whose handles the user drags. It owns nothing of the
// program's state.
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "window/WindowLoad.h"

class QCheckBox;
class QDialog;
class QShortcut;
class QFrame;
class QLabel;
class QSplitter;

namespace tallyfox {

struct Workbench;
class FileDialogs;
class ComboView;
class ImageView;
class ListView;
class ProgressView;
class ThumbnailStrip;
class ToolbarView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Workbench& bench, ImageLibrary library = FreeImageLibrary(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load steps; run once before the window is shown.
    void Load();

    QLabel* StatusPanel(const std::string& key) const;
    ToolbarView* MainToolbar() const { return mainToolbar_; }
    ToolbarView* CfgToolbar() const { return cfgToolbar_; }
    ListView* BoxList() const { return lvwSettings_; }
    ThumbnailStrip* Thumbnails() const { return strip_; }
    ImageView* View() const { return view_; }
    QCheckBox* ActiveCheck() const { return chkActive_; }
    ListView* ReviewList() const { return lvwReview_; }
    ComboView* ProfileSelector() const { return cboProfiles_; }
    // The splitter between the profile or review pane, the image view and fraConfig.
    QSplitter* Panes() const { return panes_; }

    // The dialogs the New command shows (tests hand in scripted ones; the window keeps its own
    // Qt dialogs otherwise). The window does not take ownership.
    void SetFileDialogs(FileDialogs* dialogs);

public slots:
    void ShowSettings();
    // Options > Export results…
    void ShowExport();
    void ShowAbout();
    // Help > Keyboard: the keys of every command, in a window beside this one.
    void ShowKeyboard();
    // Shows the window in front of the others, restored if it was minimised (a second start).
    void BringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    void BuildControls();
    void ConnectControls();
    // Puts the panes side by side in a splitter: chkActive over the strip (or cboProfiles over
    // lvwReview), ImgEdit1, and fraConfig with CfgToolbar over lvwSettings.
    void BuildPanes();
    // The left pane keeps one width for profile mode and one for review; the review pane starts
    // wide enough for its columns until the user drags it.
    void KeepPaneWidths();
    void WindowSteps();
    // Page Down, Page Up and Space of the review, active only in review mode.
    void BuildReviewKeys();
    void LayOut();
    // Shows the profile pane or the review pane as the Workbench's flags say.
    void ShowPanes();
    // Runs a handler of a user action; a failure it did not report itself is shown, never thrown
    // back into Qt's event loop.
    void Guarded(const std::function<void()>& handler);

    Workbench& bench_;
    ImageLibrary library_;
    std::map<std::string, QLabel*, std::less<>> panels_;
    std::unique_ptr<FileDialogs> ownDialogs_;
    FileDialogs* dialogs_ = nullptr;

    QWidget* central_ = nullptr;
    ToolbarView* mainToolbar_ = nullptr;
    QCheckBox* chkActive_ = nullptr;
    ThumbnailStrip* strip_ = nullptr;
    ImageView* view_ = nullptr;
    QFrame* fraConfig_ = nullptr;
    ToolbarView* cfgToolbar_ = nullptr;
    ListView* lvwSettings_ = nullptr;
    ComboView* cboProfiles_ = nullptr;
    ListView* lvwReview_ = nullptr;
    ProgressView* progress_ = nullptr;
    std::vector<QShortcut*> reviewKeys_;
    QDialog* keyboard_ = nullptr;

    QSplitter* panes_ = nullptr;
    bool panesSized_ = false;
    bool panesReview_ = false;        // the mode the left pane's width is for
    int profilePaneWidth_ = 0;
    int reviewPaneWidth_ = 0;
    bool reviewPaneDragged_ = false;  // the user chose the review pane's width
};

}  // namespace tallyfox
