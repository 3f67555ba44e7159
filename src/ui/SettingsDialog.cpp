/*
 * Lets the user edit the working folder, the box size limits and the processing options, with
 * form_ holding the values between widgets and store. The constructor builds and connects the
 * widgets, then Load fills form_ and shows it. Moving a bar changes form_ at once, and ShowForm
 * then sets the bars, labels and previews from it again, with loading_ keeping those updates from
 * counting as user input. The folder, check boxes and unsure band stay in their widgets until Save
 * copies them into form_ and has it stored.
 */
#include "ui/SettingsDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>


namespace tallyfox {

// A picture showing one box outline at one screen pixel per image pixel, large enough for the
// largest size the bars reach.
class BoxPreview : public QWidget {
public:
    explicit BoxPreview(QWidget* parent) : QWidget(parent) {
        // The 8 extra pixels leave a margin of 4 on each side of a centred box of the largest
        // size.
        setFixedSize(SettingsForm::kSizeMaximum + 8, SettingsForm::kSizeMaximum + 8);
        setAutoFillBackground(false);
    }
    // Only stores the outline and asks for a repaint; the drawing happens later in paintEvent.
    void SetRect(double x1, double y1, double x2, double y2) {
        rect_ = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        update();
    }
    QRectF Rect() const { return rect_; }

protected:
    // Paints the whole area white itself, since automatic background filling is off. The frame
    // comes last, so it lies over the box outline where they meet.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(rect_);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so without the -1 they would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QRectF rect_;
};

namespace {

QScrollBar* MakeScrollBar(Qt::Orientation orientation, int minimum, int maximum, int value, const char* name,
                          QWidget* parent) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    // The range must come before the value, because setValue clamps to the range in force, which
    // is 0 to 99 on a new bar.
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    if (orientation == Qt::Horizontal) bar->setMinimumWidth(140);
    else bar->setMinimumHeight(80);
    return bar;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// Falls back to the home folder when the platform names no documents folder. It only composes the
// path and creates nothing on disk.
QString SettingsDialog::DefaultWorkFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return QDir::toNativeSeparators(QDir(documents).filePath("Tallyfox"));
}

// An empty proposeFolder selects DefaultWorkFolder, so proposeFolder_ can be called without a
// check.
SettingsDialog::SettingsDialog(SettingsStore& store, AppSettings& settings, Prompter& prompter, QWidget* parent,
                               std::function<QString()> proposeFolder)
    : QDialog(parent), store_(store), settings_(settings), prompter_(prompter),
      proposeFolder_(proposeFolder ? std::move(proposeFolder) : &SettingsDialog::DefaultWorkFolder) {
    setObjectName("frmSettings");
    setWindowTitle("Configuration Settings");
    setModal(true);

    auto* fraAdmin = new QGroupBox("Working Path", this);
    fraAdmin->setObjectName("fraAdmin");
    dir1_ = new QLineEdit(fraAdmin);
    dir1_->setObjectName("Dir1");
    browse_ = new QPushButton("&Browse...", fraAdmin);
    browse_->setObjectName("cmdBrowse");
    lblDirInfo_ = MakeLabel({}, "lblDirInfo", fraAdmin);
    lblDirInfo_->setWordWrap(true);
    auto* adminLayout = new QGridLayout(fraAdmin);
    adminLayout->addWidget(dir1_, 0, 0);
    adminLayout->addWidget(browse_, 0, 1);
    adminLayout->addWidget(lblDirInfo_, 1, 0, 1, 2);

    auto* fraBox = new QGroupBox("Box Size", this);
    fraBox->setObjectName("fraBox");
    constexpr int lo = SettingsForm::kSizeMinimum, hi = SettingsForm::kSizeMaximum;
    // The starting values here and on the threshold bar only last until Load, at the end of this
    // constructor, replaces them with the form's.
    hScroll1_ = MakeScrollBar(Qt::Horizontal, lo, hi, 16, "HScroll1", fraBox);
    vScroll1_ = MakeScrollBar(Qt::Vertical, lo, hi, 10, "VScroll1", fraBox);
    hScroll2_ = MakeScrollBar(Qt::Horizontal, lo, hi, 38, "HScroll2", fraBox);
    vScroll2_ = MakeScrollBar(Qt::Vertical, lo, hi, 10, "VScroll2", fraBox);
    picture1_ = new BoxPreview(fraBox);
    picture1_->setObjectName("Picture1");
    picture2_ = new BoxPreview(fraBox);
    picture2_->setObjectName("Picture2");
    auto* label1 = MakeLabel("MIN", "Label1", fraBox);
    auto* label2 = MakeLabel("MAX", "Label2", fraBox);
    lblSize_ = MakeLabel({}, "lblSize", fraBox);
    cmdReset_ = new QPushButton("Reset to Default", fraBox);
    cmdReset_->setObjectName("cmdReset");
    lblBoxInfo_ = MakeLabel({}, "lblBoxInfo", fraBox);
    lblBoxInfo_->setWordWrap(true);
    // Columns 0 and 2 hold the pictures for the smallest and largest box, each with its width bar
    // below and its height bar in the column to its right.
    auto* boxLayout = new QGridLayout(fraBox);
    boxLayout->addWidget(label1, 0, 0, Qt::AlignHCenter);
    boxLayout->addWidget(label2, 0, 2, Qt::AlignHCenter);
    boxLayout->addWidget(picture1_, 1, 0, Qt::AlignCenter);
    boxLayout->addWidget(vScroll1_, 1, 1);
    boxLayout->addWidget(picture2_, 1, 2, Qt::AlignCenter);
    boxLayout->addWidget(vScroll2_, 1, 3);
    boxLayout->addWidget(hScroll1_, 2, 0);
    boxLayout->addWidget(hScroll2_, 2, 2);
    boxLayout->addWidget(lblSize_, 3, 0, 1, 2);
    boxLayout->addWidget(cmdReset_, 3, 2, 1, 2);
    boxLayout->addWidget(lblBoxInfo_, 4, 0, 1, 4);

    auto* fraProcess = new QGroupBox("Processing", this);
    fraProcess->setObjectName("fraProcess");
    chkProcessSingle_ = new QCheckBox("Process single image at a time when PROCESS button is pressed", fraProcess);
    chkProcessSingle_->setObjectName("chkProcessSingle");
    chkDisplayDuringProcess_ = new QCheckBox("Display Image/Results during extraction process", fraProcess);
    chkDisplayDuringProcess_->setObjectName("chkDisplayDuringProcess");
    auto* label3 = MakeLabel(
        "Fill Threshold Percentage - The level at which a box is considered filled. Default = 8.", "Label3",
        fraProcess);
    label3->setWordWrap(true);
    hScroll3_ = MakeScrollBar(Qt::Horizontal, SettingsForm::kThresholdMinimum, SettingsForm::kThresholdMaximum, 1,
                              "HScroll3", fraProcess);
    lblThreshold_ = MakeLabel("8", "lblThreshold", fraProcess);
    lblThreshold_->setMinimumWidth(30);
    auto* processLayout = new QGridLayout(fraProcess);
    processLayout->addWidget(chkProcessSingle_, 0, 0, 1, 2);
    processLayout->addWidget(chkDisplayDuringProcess_, 1, 0, 1, 2);
    processLayout->addWidget(label3, 2, 0, 1, 2);
    processLayout->addWidget(hScroll3_, 3, 0);
    processLayout->addWidget(lblThreshold_, 3, 1);
    // The band of doubt: review shows boxes whose fill lies in it (or that are near solid) first.
    spnUnsureFrom_ = new QSpinBox(fraProcess);
    spnUnsureFrom_->setObjectName("spnUnsureFrom");
    // The two ranges meet at 100, so the lower limit can never exceed the upper one, whatever the
    // user enters.
    spnUnsureFrom_->setRange(1, 100);
    spnUnsureTo_ = new QSpinBox(fraProcess);
    spnUnsureTo_->setObjectName("spnUnsureTo");
    spnUnsureTo_->setRange(100, 1000);
    for (QSpinBox* box : {spnUnsureFrom_, spnUnsureTo_}) box->setSuffix(" %");
    auto* unsure = new QHBoxLayout;
    unsure->addWidget(MakeLabel("Unsure when the fill is from", "lblUnsureFrom", fraProcess));
    unsure->addWidget(spnUnsureFrom_);
    unsure->addWidget(MakeLabel("to", "lblUnsureTo", fraProcess));
    unsure->addWidget(spnUnsureTo_);
    unsure->addWidget(MakeLabel("of the threshold, or near solid", "lblUnsureInfo", fraProcess));
    unsure->addStretch();
    // The row was created without a parent; adding it here hands its ownership to processLayout.
    processLayout->addLayout(unsure, 4, 0, 1, 2);

    cmdOK_ = new QPushButton("&Save", this);
    cmdOK_->setObjectName("cmdOK");
    // Enter pressed in a field such as the folder line triggers this button, which saves and
    // closes the dialog.
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton("&Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraAdmin);
    layout->addWidget(fraBox);
    layout->addWidget(fraProcess);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    // The inner handler copies size because it runs long after this helper has returned.
    const auto sizeBar = [this](QScrollBar* bar, SettingsForm::Size size) {
        connect(bar, &QScrollBar::valueChanged, this, [this, size](int value) { OnSize(size, value); });
    };
    sizeBar(hScroll1_, SettingsForm::MinWidth);
    sizeBar(vScroll1_, SettingsForm::MinHeight);
    sizeBar(hScroll2_, SettingsForm::MaxWidth);
    sizeBar(vScroll2_, SettingsForm::MaxHeight);
    // The threshold affects no other bar, so its label is updated directly instead of through
    // ShowForm. The label shows the value the form kept, not the raw bar position.
    connect(hScroll3_, &QScrollBar::valueChanged, this, [this](int value) {
        if (loading_) return;
        form_.SetThreshold(value);
        lblThreshold_->setText(QString::number(form_.Threshold()));
    });
    connect(cmdReset_, &QPushButton::clicked, this, &SettingsDialog::ResetToDefault);
    connect(cmdOK_, &QPushButton::clicked, this, &SettingsDialog::Save);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, &SettingsDialog::Browse);

    // Needs all the widgets above, and must precede the measuring below, which reads label texts
    // that are set in Load.
    Load();

    // Word-wrapped explanations keep the height their text needs at the narrowest width the
    // dialog allows, so a small screen never clips them.
    for (QLabel* label : {lblDirInfo_, lblBoxInfo_, label3}) {
        // Measures the wrapped text in a column 480 wide, less than the dialog's minimum of 560 to
        // leave room for margins and frames. The 10000 is just a height no text here should reach.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, 480, 10000), Qt::TextWordWrap, label->text());
        label->setMinimumHeight(needed.height() + 4);
    }
}

// Returns the text as it stands in the line, including edits not yet saved.
QString SettingsDialog::ChosenFolder() const { return dir1_->text(); }
void SettingsDialog::SetChosenFolder(const QString& folder) { dir1_->setText(folder); }

void SettingsDialog::Load() {
    lblDirInfo_->setText(QString::fromStdString(SettingsForm::DirInfoText()));
    lblBoxInfo_->setText(QString::fromStdString(SettingsForm::BoxInfoText()));
    // The proposal is passed as a function, so the folder is worked out only if the form asks for
    // it.
    form_.Load(store_, settings_, [this] { return proposeFolder_().toStdString(); });
    dir1_->setText(QString::fromStdString(form_.Folder()));
    chkProcessSingle_->setChecked(form_.ProcessSingle());
    chkDisplayDuringProcess_->setChecked(form_.DisplayDuringProcess());
    // A spin box clamps what it is given: a lower limit of 0 would show as 1, and Save would hand
    // 1 back to the form.
    spnUnsureFrom_->setValue(form_.UnsureFrom());
    spnUnsureTo_->setValue(form_.UnsureTo());
    ShowForm();
}

void SettingsDialog::ShowForm() {
    // Range before value again: raising a bar from a maximum of 20 to 40 with value 30 would
    // otherwise stop at 20.
    const auto show = [](QScrollBar* bar, const ScrollBarState& state) {
        bar->setRange(state.minimum, state.maximum);
        bar->setValue(state.value);
    };
    // setRange and setValue emit valueChanged at once when the value changes. Without this flag
    // OnSize would write back into the form and call ShowForm again while some bars still show old
    // values.
    loading_ = true;
    show(hScroll1_, form_.Bar(SettingsForm::MinWidth));
    show(vScroll1_, form_.Bar(SettingsForm::MinHeight));
    show(hScroll2_, form_.Bar(SettingsForm::MaxWidth));
    show(vScroll2_, form_.Bar(SettingsForm::MaxHeight));
    show(hScroll3_, form_.ThresholdBar());
    loading_ = false;
    // Set here because the threshold bar's own handler returns early while loading_ is true.
    lblThreshold_->setText(QString::number(form_.Threshold()));
    DrawPreviews();
}

void SettingsDialog::DrawPreviews() {
    // Each preview shows its box centred, one screen pixel per image pixel.
    const auto draw = [](BoxPreview* picture, double w, double h) {
        // In a picture 108 wide, a box 38 wide runs from 35 to 73. The division is in double, so a
        // width of 15 starts at 46.5 instead of being rounded.
        const double x1 = (picture->width() - w) / 2;
        const double y1 = (picture->height() - h) / 2;
        picture->SetRect(x1, y1, x1 + w, y1 + h);
    };
    draw(picture1_, form_.Value(SettingsForm::MinWidth), form_.Value(SettingsForm::MinHeight));
    draw(picture2_, form_.Value(SettingsForm::MaxWidth), form_.Value(SettingsForm::MaxHeight));
    lblSize_->setText(QString::fromStdString(form_.SizeText()));
}

// Refreshes all the bars, not just the one moved, so any limit or value the form adjusts in
// response becomes visible.
void SettingsDialog::OnSize(SettingsForm::Size size, int value) {
    if (loading_) return;
    form_.SetSize(size, value);
    ShowForm();
}

// The folder line, check boxes and unsure band keep what the user entered, as ShowForm does not
// touch them.
void SettingsDialog::ResetToDefault() {
    form_.ResetSizes();
    ShowForm();
}

// Sizes and threshold are already in form_ from the bar handlers; the remaining widgets must be
// copied before form_.Save, or their edits would be lost.
void SettingsDialog::Save() {
    form_.SetFolder(dir1_->text().toStdString());
    form_.SetProcessSingle(chkProcessSingle_->isChecked());
    form_.SetDisplayDuringProcess(chkDisplayDuringProcess_->isChecked());
    form_.SetUnsureBand(spnUnsureFrom_->value(), spnUnsureTo_->value());
    form_.Save(store_, settings_, prompter_);
    accept();
}

void SettingsDialog::Browse() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Working Path", dir1_->text());
    // A cancelled folder dialog returns an empty string, which leaves the line as it was. A chosen
    // folder changes only the line and reaches form_ on Save.
    if (!folder.isEmpty()) dir1_->setText(QDir::toNativeSeparators(folder));
}

}  // namespace tallyfox
