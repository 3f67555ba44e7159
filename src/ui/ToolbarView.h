#pragma once
// A ToolbarModel on the screen: one QToolBar action per button (separators as separators), icons
// by key from the ":/icons" resources, tool tips and states as the model says. A click hands the
// button's key on through keyClicked; the model, not the widget, decides whether a toggle button
// stays pressed, so the action is set back from the model after every click.
#include <QIcon>
#include <QToolBar>

#include <string>
#include <vector>

#include "controls/ToolbarModel.h"

class QAction;

namespace tallyfox {

// The icon of a toolbar key: ":/icons/<key>.svg", or a plain painted tile showing the key's first
// letter where the SVG cannot be read.
QIcon ToolbarIcon(const std::string& key);

class ToolbarView : public QToolBar {
    Q_OBJECT
public:
    ToolbarView(ToolbarModel& model, const QString& name, QWidget* parent = nullptr);

    // The action of a key (nullptr for none), for tests and shortcuts.
    QAction* Action(const std::string& key) const;

signals:
    void keyClicked(const QString& key);

private:
    void Rebuild();
    void Sync(const std::string& key);

    ToolbarModel& model_;
    std::vector<std::pair<std::string, QAction*>> actions_;
};

}  // namespace tallyfox
