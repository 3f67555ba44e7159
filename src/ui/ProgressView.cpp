// Shows the progress model's range and value.
#include "ui/ProgressView.h"

#include <algorithm>

namespace tallyfox {

ProgressView::ProgressView(ProgressBarModel& model, QWidget* parent) : QProgressBar(parent), model_(model) {
    setObjectName("ProgressBar1");
    setTextVisible(false);
    model_.SetOnChanged([this] { Sync(); });
    Sync();
}

// The upper limit is never passed below the lower one: 5 to 3 becomes 5 to 5, so clamp gets valid
// bounds and the value shown is 5.
void ProgressView::Sync() {
    setRange(model_.Minimum(), std::max(model_.Minimum(), model_.Maximum()));
    setValue(std::clamp(model_.Value(), minimum(), maximum()));
}

}  // namespace tallyfox
