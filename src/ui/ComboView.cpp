// Renders the drop-down list model. The whole widget is brought in line with the model after every
// change, under `syncing_`, so the box's own signals raised meanwhile are not taken for the user's.
#include "ui/ComboView.h"

namespace tallyfox {

ComboView::ComboView(ComboBoxModel& model, const QString& name, QWidget* parent) : QComboBox(parent), model_(model) {
    setObjectName(name);
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (syncing_) return;
        model_.UserChoose(index);
        Sync();  // the choice may have been ignored or put back by the program
    });
    model_.SetOnChanged([this] { Sync(); });
    Sync();
}

ComboView::~ComboView() { model_.SetOnChanged({}); }

void ComboView::Sync() {
    syncing_ = true;
    QStringList entries;
    for (const std::string& item : model_.Items()) entries << QString::fromStdString(item);
    QStringList shown;
    for (int i = 0; i < count(); ++i) shown << itemText(i);
    if (shown != entries) {
        clear();
        addItems(entries);
    }
    const QString text = QString::fromStdString(model_.Text());
    setPlaceholderText(text);
    setCurrentIndex(model_.ListIndex());
    setToolTip(QString::fromStdString(model_.ToolTip()));
    setEnabled(model_.Enabled());
    setVisible(model_.Visible());
    syncing_ = false;
}

}  // namespace tallyfox
