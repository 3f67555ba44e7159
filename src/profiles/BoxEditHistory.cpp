// The box edit history. A kept table is a copy of the slots and the list items, a few kilobytes for
// a profile of hundreds of boxes.
#include "profiles/BoxEditHistory.h"

namespace tallyfox {

bool SameBoxPlace(const OmrBox& a, const OmrBox& b) {
    return a.InUse == b.InUse && (!a.InUse || (a.L == b.L && a.T == b.T && a.R == b.R && a.B == b.B));
}

bool BoxTableState::SameBoxes(const BoxTableState& other) const {
    if (BoxCount != other.BoxCount || Items != other.Items || Boxes.size() != other.Boxes.size()) return false;
    for (std::size_t s = 0; s < Boxes.size(); ++s)
        if (!SameBoxPlace(Boxes[s], other.Boxes[s])) return false;
    return true;
}

void BoxEditHistory::Reset(BoxTableState now) {
    kept_ = std::move(now);
    tracking_ = true;
    undo_.clear();
    redo_.clear();
    Changed();
}

void BoxEditHistory::Clear() {
    tracking_ = false;
    kept_ = {};
    undo_.clear();
    redo_.clear();
    Changed();
}

bool BoxEditHistory::Note(BoxTableState now) {
    if (!tracking_ || holding_ > 0 || now.SameBoxes(kept_)) return false;
    undo_.push_back(std::exchange(kept_, std::move(now)));
    if (undo_.size() > kDepth) undo_.erase(undo_.begin());
    redo_.clear();
    Changed();
    return true;
}

const BoxTableState& BoxEditHistory::Undo() {
    redo_.push_back(std::exchange(kept_, std::move(undo_.back())));
    undo_.pop_back();
    Changed();
    return kept_;
}

const BoxTableState& BoxEditHistory::Redo() {
    undo_.push_back(std::exchange(kept_, std::move(redo_.back())));
    redo_.pop_back();
    Changed();
    return kept_;
}

}  // namespace tallyfox
