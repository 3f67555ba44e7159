#pragma once
// A ComboBoxModel on the screen as a QComboBox: the model's entries, the text shown (an entry, or
// any other text as the box's placeholder), the tool tip and the visible and enabled states. The
// user's choice goes to the model's UserChoose, which raises the model's click event; the widget
// decides nothing itself. Used by the review pane's profile selector cboProfiles.
#include <QComboBox>

#include "controls/ComboBoxModel.h"

namespace tallyfox {

class ComboView : public QComboBox {
    Q_OBJECT
public:
    ComboView(ComboBoxModel& model, const QString& name, QWidget* parent = nullptr);
    ~ComboView() override;

    ComboBoxModel& Model() { return model_; }

private:
    void Sync();

    ComboBoxModel& model_;
    bool syncing_ = false;
};

}  // namespace tallyfox
