/*
 * Keeps each panel's text, pin and waiting text in arrays indexed by the key's position in kKeys.
 * Writes look the key up through PanelToWrite, which throws for an unknown one, while reads use
 * IndexOf and answer with an empty text or false. SetText shows a text at once or, while the panel
 * is pinned, parks it in waiting_, from where Unpin passes it back through SetText.
 */
#include "controls/StatusBar.h"

#include <stdexcept>

namespace tallyfox {

namespace {
int IndexOf(std::string_view key) {
    for (size_t i = 0; i < StatusBarModel::kKeys.size(); ++i)
        if (StatusBarModel::kKeys[i] == key) return static_cast<int>(i);
    return -1;
}

// The index of a panel that is written to; a key that names none is a misspelt constant.
int PanelToWrite(std::string_view key) {
    const int i = IndexOf(key);
    if (i < 0) throw std::logic_error("Unknown status bar panel \"" + std::string(key) + "\"");
    return i;
}
}  // namespace

void StatusBarModel::SetText(std::string_view key, std::string text) {
    const int i = PanelToWrite(key);
    if (pinned_[i]) {
        waiting_[i] = std::move(text);
        return;
    }
    texts_[i] = std::move(text);
    if (onChanged_) onChanged_(kKeys[i]);
}

void StatusBarModel::Pin(std::string_view key, std::string text) {
    const int i = PanelToWrite(key);
    // A fresh pin starts with nothing waiting; pinning again keeps the text already parked, so
    // Unpin can still show it.
    if (!pinned_[i]) waiting_[i].reset();
    // Lifted for a moment, since SetText would otherwise park the pin's own text instead of
    // showing it.
    pinned_[i] = false;
    SetText(key, std::move(text));
    pinned_[i] = true;
}

void StatusBarModel::Unpin() {
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (!pinned_[i]) continue;
        // Released before SetText for the same reason: the waiting text would only be parked
        // again.
        pinned_[i] = false;
        if (waiting_[i]) SetText(kKeys[i], std::move(*waiting_[i]));
        waiting_[i].reset();
    }
}

bool StatusBarModel::Pinned(std::string_view key) const {
    const int i = IndexOf(key);
    return i >= 0 && pinned_[i];
}

std::string StatusBarModel::Text(std::string_view key) const {
    const int i = IndexOf(key);
    return i < 0 ? std::string() : texts_[i];
}

}  // namespace tallyfox
