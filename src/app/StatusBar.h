#pragma once
// The status bar as the core sees it: keyed panels "File", "Message", "Progress" and
// "ElapsedTime", left to right, each holding one text. The window renders it and listens for
// changes; tests read the texts back.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallyfox {

class StatusBarModel {
public:
    static constexpr std::array<std::string_view, 4> kKeys{"File", "Message", "Progress", "ElapsedTime"};

    // Sets a panel's text; an unknown key is ignored. A pinned panel keeps its text: the new one is
    // remembered and shown when the pin is released.
    void SetText(std::string_view key, std::string text);
    std::string Text(std::string_view key) const;

    // Shows `text` in a panel and keeps it there until Unpin, whatever is written meanwhile (a
    // refusal that must stay readable while a batch run goes on writing its progress).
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
