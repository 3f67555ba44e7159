// Renders the toolbar model. The set of buttons is rebuilt when it changes; a change of one
// button updates its action only.
#include "ui/ToolbarView.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPixmap>

#include "ui/KeyboardShortcuts.h"

// The icons are compiled into the static ui library, whose resources must be registered by hand.
static void RegisterToolbarIcons() { Q_INIT_RESOURCE(ToolbarIcons); }

namespace tallyfox {

QIcon ToolbarIcon(const std::string& key) {
    static const bool registered = (RegisterToolbarIcons(), true);
    (void)registered;
    const QString path = QStringLiteral(":/icons/%1.svg").arg(QString::fromStdString(key));
    if (QFile::exists(path)) {
        QIcon icon(path);
        if (!icon.pixmap(24, 24).isNull()) return icon;
    }
    QPixmap tile(24, 24);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x3b, 0x6f, 0xb6));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(tile.rect(), Qt::AlignCenter, QString::fromStdString(key.substr(0, 1)));
    return QIcon(tile);
}

ToolbarView::ToolbarView(ToolbarModel& model, const QString& name, QWidget* parent)
    : QToolBar(parent), model_(model) {
    setObjectName(name);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    model_.SetOnChanged([this](const std::string& key) {
        if (key.empty()) Rebuild();
        else Sync(key);
    });
    Rebuild();
}

QAction* ToolbarView::Action(const std::string& key) const {
    for (const auto& [k, action] : actions_)
        if (k == key) return action;
    return nullptr;
}

void ToolbarView::Rebuild() {
    const auto& buttons = model_.Buttons();
    bool sameSet = buttons.size() == actions_.size();
    for (std::size_t i = 0; sameSet && i < buttons.size(); ++i) sameSet = buttons[i].Key == actions_[i].first;
    if (!sameSet) {
        clear();
        actions_.clear();
        for (const ToolbarButton& button : buttons) {
            if (button.Style == ButtonStyle::Separator) {
                actions_.emplace_back(std::string(), addSeparator());
                continue;
            }
            QAction* action = addAction(ToolbarIcon(button.Key), QString());
            action->setObjectName(QString::fromStdString(button.Key));
            // Every command has a key, shown in its tool tip; the model's tool tip stays as it is.
            const QList<QKeySequence> keys = ToolbarShortcuts(objectName(), button.Key);
            action->setShortcuts(keys);
            action->setToolTip(ToolTipWithShortcut(QString::fromStdString(button.ToolTip),
                                                   keys.isEmpty() ? QKeySequence() : keys.front()));
            action->setCheckable(button.Style == ButtonStyle::Toggle);
            const std::string key = button.Key;
            connect(action, &QAction::triggered, this, [this, key] {
                emit keyClicked(QString::fromStdString(key));
                Sync(key);  // a toggle shows the pressed state the command left in the model
            });
            actions_.emplace_back(key, action);
        }
    }
    setEnabled(model_.ToolbarEnabled());
    for (const ToolbarButton& button : buttons)
        if (button.Style != ButtonStyle::Separator) Sync(button.Key);
}

void ToolbarView::Sync(const std::string& key) {
    QAction* action = Action(key);
    const ToolbarButton* button = model_.Find(key);
    if (!action || !button) return;
    action->setEnabled(button->Enabled);
    action->setVisible(button->Visible);
    if (action->isCheckable()) action->setChecked(button->Pressed);
}

}  // namespace tallyfox
