#pragma once
// The Delete key of a widget as a command of its own: while `takes` says yes, Delete (without
// modifiers) on `widget` runs `act`, before any shortcut of the window sees the key; otherwise the
// key goes on as usual.
#include <functional>

class QWidget;

namespace tallyfox {

void HandleDeleteKey(QWidget& widget, std::function<bool()> takes, std::function<void()> act);

}  // namespace tallyfox
