#pragma once
// Undo and Redo of box edits in the profile editor. The history keeps the box table as it was after
// the latest edit (the boxes' slots and the list's keys and texts); after every action of the user
// that may have edited boxes (drawing, moving, resizing, deleting, renaming) the editor notes the
// table, and a table that differs from the kept one pushes the kept one onto the undo stack.
// Undo and Redo put a kept table back into the slots, the list and the view
// (window/BoxEditProcedures.h). The history starts anew whenever a profile is filled into the
// table, saved or closed: what is saved stays saved.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "profiles/Profile.h"

namespace tallyfox {

// Both slots unused, or both in use with the same L, T, R and B (names do not count).
bool SameBoxPlace(const OmrBox& a, const OmrBox& b);

// The box table at one moment.
struct BoxTableState {
    std::vector<OmrBox> Boxes;  // slot 0 unused, as in OpenProfile
    int16_t BoxCount = 0;
    std::vector<std::pair<std::string, std::string>> Items;  // key, text of each list item

    // The same boxes, places and list texts (the slots' names are copied from the list lazily and
    // do not count).
    bool SameBoxes(const BoxTableState& other) const;
};

class BoxEditHistory {
public:
    static constexpr std::size_t kDepth = 500;  // edits kept for Undo

    void Reset(BoxTableState now);
    // Forgets every edit; nothing to undo until the next Reset.
    void Clear();
    // Pushes the kept table when `now` differs from it; returns whether it did.
    bool Note(BoxTableState now);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The table to put back; the kept one moves to the other stack. Only when CanUndo/CanRedo.
    const BoxTableState& Undo();
    const BoxTableState& Redo();

    // While a Hold lasts, Note does nothing: an edit that passes through states of its own (a
    // deletion selects the next box before its list item is gone) is noted once, when it is done.
    class Hold {
    public:
        explicit Hold(BoxEditHistory& history) : history_(history) { ++history_.holding_; }
        ~Hold() { --history_.holding_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        BoxEditHistory& history_;
    };

    // Called after every change of CanUndo or CanRedo, for the window's menu entries.
    std::function<void()> onChanged;

private:
    void Changed() {
        if (onChanged) onChanged();
    }
    bool tracking_ = false;
    int holding_ = 0;
    BoxTableState kept_;
    std::vector<BoxTableState> undo_;
    std::vector<BoxTableState> redo_;
};

}  // namespace tallyfox
