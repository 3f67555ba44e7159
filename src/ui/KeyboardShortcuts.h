#pragma once
// The keyboard: one table of every key the window answers to, from which the toolbar actions take
// their shortcuts (shown in their tool tips), the review keys are made, and Help > Keyboard lists
// them. A whole review can be done without the mouse: Page Down opens the next form, the arrow keys
// move through its boxes, Space toggles the current box, Enter confirms, Alt+A accepts, Alt+R
// rejects.
#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace tallyfox {

struct KeyBinding {
    QString Toolbar;   // "MainToolbar" or "CfgToolbar" for a toolbar command; empty for a review key
    QString Key;       // the toolbar key, or the name of the review key's command
    QString Shortcut;  // portable text of the key sequence ("Ctrl+N", "PgDown"); alternatives after "; "
    QString What;      // what it does, as Help > Keyboard says it
};

// Every binding, in the order Help > Keyboard lists them.
const std::vector<KeyBinding>& KeyBindings();

// The shortcuts of a toolbar button, the one to show first (empty when it has none).
QList<QKeySequence> ToolbarShortcuts(const QString& toolbar, const std::string& key);
// The shortcuts of a review key by its command name: "NextForm", "PreviousForm", "ToggleBox".
QList<QKeySequence> ReviewShortcuts(const QString& command);

// A tool tip with its shortcut: "Create New Profile (Ctrl+N)".
QString ToolTipWithShortcut(const QString& toolTip, const QKeySequence& shortcut);

// Help > Keyboard: the table of keys, in a window that does not block the main window.
class KeyboardDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyboardDialog(QWidget* parent = nullptr);
};

}  // namespace tallyfox
