#pragma once
// The status bar as the core sees it: keyed panels "File", "Message", "Progress" and
// "ElapsedTime", left to right, each holding one text. The window renders it and listens for
// changes; tests read the texts back.
#include "controls/ControlKeys.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfox {

class StatusBarModel {
public:
    static constexpr std::array<std::string_view, 4> kKeys{PanelKey::File, PanelKey::Message, PanelKey::Progress,
                                                               PanelKey::ElapsedTime};

    // Sets a panel's text. A pinned panel keeps its text: the new one is remembered and shown when
    // the pin is released. A key that names no panel is a programming error: std::logic_error.
    void SetText(std::string_view key, std::string text);
    // The panel's text; an unknown key reads empty.
    std::string Text(std::string_view key) const;

    // Shows `text` in a panel and keeps it there until Unpin, whatever is written meanwhile (a
    // refusal that must stay readable while a batch run goes on writing its progress). An unknown key
    // is a programming error, as for SetText.
    void Pin(std::string_view key, std::string text);
    // Releases every pinned panel; each shows the latest text written to it while pinned, if any.
    void Unpin();
    bool Pinned(std::string_view key) const;

    // Called with the panel's key after every change.
    void SetOnChanged(std::function<void(std::string_view key)> onChanged) { onChanged_ = std::move(onChanged); }

private:
    std::array<std::string, 4> texts_;
    std::array<bool, 4> pinned_{};
    std::array<std::optional<std::string>, 4> waiting_;  // written while pinned
    std::function<void(std::string_view)> onChanged_;
};

}  // namespace tallyfox
