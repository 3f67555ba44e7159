#pragma once
// What the main window adds for editing boxes at any zoom: the Edit menu with Undo (Ctrl+Z) and
// Redo (Ctrl+Y, Ctrl+Shift+Z) of box edits, the Delete key on the image and on the box list (the
// editor's Delete tool), and the zoom of the image view as a panel of the status bar.
#include <QObject>

#include <functional>

class QAction;
class QLabel;
class QMainWindow;

namespace tallyfox {

struct Workbench;
class ImageView;
class ListView;

class EditorActions : public QObject {
    Q_OBJECT
public:
    // Runs a handler so that a failure it did not report itself is shown, not thrown into Qt.
    using Guard = std::function<void(const std::function<void()>&)>;

    EditorActions(QMainWindow& window, Workbench& bench, ImageView& view, ListView& boxList, Guard guard);
    ~EditorActions() override;

    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    QLabel* ZoomPanel() const { return zoom_; }

private:
    void UpdateActions();
    void ShowZoom();

    Workbench& bench_;
    ImageView& view_;
    Guard guard_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QLabel* zoom_ = nullptr;
};

}  // namespace tallyfox
