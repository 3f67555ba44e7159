#pragma once
// ProgressBar1 on the screen: a QProgressBar that follows the ProgressBarModel.
#include <QProgressBar>

#include "controls/ProgressBar.h"

namespace tallyfox {

class ProgressView : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressView(ProgressBarModel& model, QWidget* parent = nullptr);

private:
    void Sync();
    ProgressBarModel& model_;
};

}  // namespace tallyfox
