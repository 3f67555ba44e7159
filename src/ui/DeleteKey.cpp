// An event filter on the widget: it claims the key in the shortcut-override round, so that a
// window shortcut on Delete does not take it, and acts on the key press that follows.
#include "ui/DeleteKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace tallyfox {

namespace {

class DeleteKeyFilter : public QObject {
public:
    DeleteKeyFilter(QWidget& widget, std::function<bool()> takes, std::function<void()> act)
        : QObject(&widget), takes_(std::move(takes)), act_(std::move(act)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Delete || key->modifiers() != Qt::NoModifier || !takes_()) return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) act_();
        return true;
    }

private:
    std::function<bool()> takes_;
    std::function<void()> act_;
};

}  // namespace

void HandleDeleteKey(QWidget& widget, std::function<bool()> takes, std::function<void()> act) {
    widget.installEventFilter(new DeleteKeyFilter(widget, std::move(takes), std::move(act)));
}

}  // namespace tallyfox
