/*
 * Holds one static table of key bindings and answers lookups from it, so the shortcuts handed to
 * callers and the rows of the help dialog come from the same text. A lookup takes the first row
 * that matches, and Sequences parses its shortcut text into key sequences in their written order.
 * The dialog parses each row the same way but prints the keys in the platform's own notation.
 */
#include "ui/KeyboardShortcuts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/ControlKeys.h"

namespace tallyfox {

const std::vector<KeyBinding>& KeyBindings() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. ButtonKey::Delete appears under both toolbars, which is why a row is identified by
    // toolbar and key together.
    static const std::vector<KeyBinding> bindings = {
        {"MainToolbar", ButtonKey::New, "Ctrl+N", "Create a new profile"},
        {"MainToolbar", ButtonKey::Save, "Ctrl+S", "Save the current profile"},
        {"MainToolbar", ButtonKey::Delete, "Ctrl+Shift+Del", "Delete the current profile"},
        {"MainToolbar", ButtonKey::ZoomToOrig, "Ctrl+0", "Zoom to the original size (100 %)"},
        {"MainToolbar", ButtonKey::ZoomIn, "Ctrl++; Ctrl+=", "Zoom in"},
        {"MainToolbar", ButtonKey::ZoomOut, "Ctrl+-", "Zoom out"},
        {"MainToolbar", ButtonKey::FitPage, "Ctrl+F", "Fit the page into the view"},
        {"MainToolbar", ButtonKey::FitWidth, "Ctrl+Shift+F", "Fit the page's width into the view"},
        {"MainToolbar", ButtonKey::Process, "F5", "Process the images waiting in ProcessIn"},
        {"MainToolbar", ButtonKey::Stop, "Shift+F5", "Stop the batch run after the current page"},
        {"MainToolbar", ButtonKey::Review, "Ctrl+R", "Switch between profile editing and review"},
        {"", "NextForm", "PgDown", "Review: open the next form"},
        {"", "PreviousForm", "PgUp", "Review: open the previous form"},
        {"", "ToggleBox", "Space", "Review: toggle the mark of the current box"},
        {"", "NextUnsure", "U", "Review: go to the next unsure box"},
        {"MainToolbar", ButtonKey::Okay, "Return; Enter", "Review: save the review of the open form (Reviewed OK)"},
        {"MainToolbar", ButtonKey::AcceptForm, "Alt+A", "Review: accept the open form (to ProcessFinal)"},
        {"MainToolbar", ButtonKey::RejectForm, "Alt+R", "Review: reject the open form (to ProcessReject)"},
        {"CfgToolbar", ButtonKey::Select, "Alt+S", "Profile editor: select, move and resize boxes"},
        {"CfgToolbar", ButtonKey::Add, "Ins", "Profile editor: draw a new box"},
        {"CfgToolbar", ButtonKey::Delete, "Del", "Profile editor: delete the selected box"},
    };
    return bindings;
}

namespace {

// Splits on a semicolon with a space, because a comma inside one sequence would mean keys pressed
// one after another. "Ctrl++; Ctrl+=" gives two sequences, Ctrl++ first; empty text gives an empty
// list.
QList<QKeySequence> Sequences(const QString& text) {
    QList<QKeySequence> keys;
    for (const QString& part : text.split("; ", Qt::SkipEmptyParts)) keys << QKeySequence(part);
    return keys;
}

}  // namespace

QList<QKeySequence> ToolbarShortcuts(const QString& toolbar, const std::string& key) {
    const QString k = QString::fromStdString(key);
    // The empty-toolbar test keeps the review rows out even when the caller passes an empty
    // toolbar name.
    for (const KeyBinding& b : KeyBindings())
        if (!b.Toolbar.isEmpty() && b.Toolbar == toolbar && b.Key == k) return Sequences(b.Shortcut);
    return {};
}

QList<QKeySequence> ReviewShortcuts(const QString& command) {
    for (const KeyBinding& b : KeyBindings())
        if (b.Toolbar.isEmpty() && b.Key == command) return Sequences(b.Shortcut);
    return {};
}

QString ToolTipWithShortcut(const QString& toolTip, const QKeySequence& shortcut) {
    if (shortcut.isEmpty()) return toolTip;
    return toolTip + " (" + shortcut.toString(QKeySequence::NativeText) + ")";
}

KeyboardDialog::KeyboardDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmKeyboard");
    setWindowTitle("Keyboard");
    setModal(false);
    // The row count comes from the same table the loop below walks, so each binding has a row to
    // go into; the widget takes ownership of the items set there.
    auto* table = new QTableWidget(static_cast<int>(KeyBindings().size()), 2, this);
    table->setObjectName("tblKeys");
    table->setHorizontalHeaderLabels({"Key", "Command"});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    int row = 0;
    for (const KeyBinding& b : KeyBindings()) {
        QStringList keys;
        for (const QKeySequence& key : Sequences(b.Shortcut)) keys << key.toString(QKeySequence::NativeText);
        table->setItem(row, 0, new QTableWidgetItem(keys.join(", ")));
        table->setItem(row, 1, new QTableWidgetItem(b.What));
        ++row;
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so pressing it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    resize(520, 520);
}

}  // namespace tallyfox
