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

#include "app/AppSettings.h"
#include "app/Numbers.h"
#include "app/SettingsStore.h"
#include "app/Version.h"
#include "app/WorkFolders.h"

namespace tallyfox {

// A 915 × 915 twip picture (61 pixels at the usual 15 twips per pixel) showing one box outline.
class BoxPreview : public QWidget {
public:
    explicit BoxPreview(QWidget* parent) : QWidget(parent) {
        setFixedSize(61, 61);
        setAutoFillBackground(false);
    }
    void SetRect(double x1, double y1, double x2, double y2) {
        rect_ = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        update();
    }
    QRectF Rect() const { return rect_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(rect_);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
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

QString SettingsDialog::DefaultWorkFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return QDir::toNativeSeparators(QDir(documents).filePath("Tallyfox"));
}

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
    hScroll1_ = MakeScrollBar(Qt::Horizontal, 10, 50, 16, "HScroll1", fraBox);
    vScroll1_ = MakeScrollBar(Qt::Vertical, 10, 50, 10, "VScroll1", fraBox);
    hScroll2_ = MakeScrollBar(Qt::Horizontal, 10, 50, 38, "HScroll2", fraBox);
    vScroll2_ = MakeScrollBar(Qt::Vertical, 10, 50, 10, "VScroll2", fraBox);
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
    hScroll3_ = MakeScrollBar(Qt::Horizontal, 1, 100, 1, "HScroll3", fraProcess);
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
    processLayout->addLayout(unsure, 4, 0, 1, 2);

    cmdOK_ = new QPushButton("&Save", this);
    cmdOK_->setObjectName("cmdOK");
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

    connect(hScroll1_, &QScrollBar::valueChanged, this, &SettingsDialog::OnMinWidth);
    connect(vScroll1_, &QScrollBar::valueChanged, this, &SettingsDialog::OnMinHeight);
    connect(hScroll2_, &QScrollBar::valueChanged, this, &SettingsDialog::OnMaxWidth);
    connect(vScroll2_, &QScrollBar::valueChanged, this, &SettingsDialog::OnMaxHeight);
    connect(hScroll3_, &QScrollBar::valueChanged, this,
            [this](int value) { lblThreshold_->setText(QString::number(value)); });
    connect(cmdReset_, &QPushButton::clicked, this, &SettingsDialog::ResetToDefault);
    connect(cmdOK_, &QPushButton::clicked, this, &SettingsDialog::Save);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, &SettingsDialog::Browse);

    Load();

    // Word-wrapped explanations keep the height their text needs at the narrowest width the
    // dialog allows, so a small screen never clips them.
    for (QLabel* label : {lblDirInfo_, lblBoxInfo_, label3}) {
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, 480, 10000), Qt::TextWordWrap, label->text());
        label->setMinimumHeight(needed.height() + 4);
    }
}

QString SettingsDialog::ChosenFolder() const { return dir1_->text(); }
void SettingsDialog::SetChosenFolder(const QString& folder) { dir1_->setText(folder); }

void SettingsDialog::Store(const char* key, const std::string& value) {
    WriteSetting(store_, kProductName, kSettingsSection, key, value);
}

void SettingsDialog::Load() {
    lblDirInfo_->setText(
        "Please select a suitable working folder for your application. "
        "The required sub-folders will be automatically created within the selected working folder.");
    lblBoxInfo_->setText(
        "This box size is used for Profiling only. "
        "You may choose to vary the box size that best fits a profile you wish to create. "
        "You are free to change this for every new profile. "
        "Once a profile is created, the size(s) information here becomes irrelevant since "
        "it is not used during recognition of filled images. "
        "Effectively, this gives you the capability to create profiles with different box sizes.");

    if (settings_.WorkDir.empty()) {
        // First start: propose a folder of the user's own rather than wherever the program was
        // started from, and make that one folder so the sub-folders can be created in it.
        const QString proposed = proposeFolder_();
        QDir().mkpath(proposed);
        settings_.WorkDir = proposed.toStdString();
        Store("WorkDir", settings_.WorkDir);
    }
    std::string stored = ReadSetting(store_, kProductName, kSettingsSection, "WorkDir");
    if (stored.empty()) stored = settings_.WorkDir;  // a store that refuses writes
    dir1_->setText(QString::fromStdString(stored));

    auto readSize = [&](const char* key, double fallback) {
        double value = ReadLeadingNumber(ReadSetting(store_, kProductName, kSettingsSection, key));
        if (value == 0) {
            value = fallback;
            Store(key, std::to_string(static_cast<int>(fallback)));
        }
        return value;
    };
    minW_ = readSize("BoxMinWidth", kDefaultBoxMinWidth);
    maxW_ = readSize("BoxMaxWidth", kDefaultBoxMaxWidth);
    minH_ = readSize("BoxMinHeight", kDefaultBoxMinHeight);
    maxH_ = readSize("BoxMaxHeight", kDefaultBoxMaxHeight);

    try {
        settings_.FillThreshold = SettingNumber(ReadSetting(store_, kProductName, kSettingsSection, "FillThreshold"));
    } catch (...) {
        // A stored threshold beyond 16 bits cannot be shown; keep the one in use.
    }
    hScroll3_->setValue(settings_.FillThreshold);
    lblThreshold_->setText(QString::number(settings_.FillThreshold));

    chkProcessSingle_->setChecked(settings_.ProcessSingle);
    chkDisplayDuringProcess_->setChecked(settings_.DisplayDuringProcess);
    spnUnsureFrom_->setValue(settings_.UnsureFrom);
    spnUnsureTo_->setValue(settings_.UnsureTo);

    x1_ = (picture1_->width() - minW_) / 2;
    y1_ = (picture1_->height() - minH_) / 2;
    x2_ = x1_ + minW_;
    y2_ = y1_ + minH_;
    x1b_ = (picture2_->width() - maxW_) / 2;
    y1b_ = (picture2_->height() - maxH_) / 2;
    x2b_ = x1b_ + maxW_;
    y2b_ = y1b_ + maxH_;

    auto toInt = [](double v) {
        try {
            return static_cast<int>(RoundToInt16(v));
        } catch (...) {
            return v < 0 ? -32768 : 32767;
        }
    };
    loading_ = true;
    hScroll1_->setMaximum(toInt(maxW_));
    vScroll1_->setMaximum(toInt(maxH_));
    hScroll2_->setMinimum(toInt(minW_));
    vScroll2_->setMinimum(toInt(minH_));
    hScroll1_->setValue(toInt(minW_));
    vScroll1_->setValue(toInt(minH_));
    hScroll2_->setValue(toInt(maxW_));
    vScroll2_->setValue(toInt(maxH_));
    loading_ = false;
    DrawPreviews();
}

void SettingsDialog::DrawPreviews() {
    picture1_->SetRect(x1_, y1_, x2_, y2_);
    picture2_->SetRect(x1b_, y1b_, x2b_, y2b_);
    lblSize_->setText(QString("(%1,%2) - (%3,%4)")
                          .arg(hScroll1_->value())
                          .arg(vScroll1_->value())
                          .arg(hScroll2_->value())
                          .arg(vScroll2_->value()));
}

void SettingsDialog::OnMinWidth(int value) {
    if (loading_) return;
    x1_ = (picture1_->width() - value) / 2.0;
    x2_ = x1_ + value;
    hScroll2_->setMinimum(value);
    DrawPreviews();
}

void SettingsDialog::OnMinHeight(int value) {
    if (loading_) return;
    y1_ = (picture1_->height() - value) / 2.0;
    y2_ = y1_ + value;
    vScroll2_->setMinimum(value);
    DrawPreviews();
}

void SettingsDialog::OnMaxWidth(int value) {
    if (loading_) return;
    x1b_ = (picture2_->width() - value) / 2.0;
    x2b_ = x1b_ + value;
    DrawPreviews();
    hScroll1_->setMaximum(value);
}

void SettingsDialog::OnMaxHeight(int value) {
    if (loading_) return;
    y1b_ = (picture2_->height() - value) / 2.0;
    y2b_ = y1b_ + value;
    DrawPreviews();
    vScroll1_->setMaximum(value);
}

void SettingsDialog::ResetToDefault() {
    loading_ = true;
    minW_ = kDefaultBoxMinWidth;
    maxW_ = kDefaultBoxMaxWidth;
    minH_ = kDefaultBoxMinHeight;
    maxH_ = kDefaultBoxMaxHeight;
    hScroll1_->setMaximum(kDefaultBoxMaxWidth);
    vScroll1_->setMaximum(kDefaultBoxMaxHeight);
    hScroll2_->setMinimum(kDefaultBoxMinWidth);
    vScroll2_->setMinimum(kDefaultBoxMinHeight);
    loading_ = false;
    hScroll1_->setValue(kDefaultBoxMinWidth);
    vScroll1_->setValue(kDefaultBoxMinHeight);
    hScroll2_->setValue(kDefaultBoxMaxWidth);
    vScroll2_->setValue(kDefaultBoxMaxHeight);
    DrawPreviews();
}

void SettingsDialog::Save() {
    auto storeNumber = [&](const char* key, int value, int16_t& field) {
        Store(key, std::to_string(value));
        field = static_cast<int16_t>(value);
    };
    storeNumber("BoxMinWidth", hScroll1_->value(), settings_.BoxMinWidth);
    storeNumber("BoxMaxWidth", hScroll2_->value(), settings_.BoxMaxWidth);
    storeNumber("BoxMinHeight", vScroll1_->value(), settings_.BoxMinHeight);
    storeNumber("BoxMaxHeight", vScroll2_->value(), settings_.BoxMaxHeight);
    storeNumber("FillThreshold", hScroll3_->value(), settings_.FillThreshold);
    storeNumber("UnsureFrom", spnUnsureFrom_->value(), settings_.UnsureFrom);
    storeNumber("UnsureTo", spnUnsureTo_->value(), settings_.UnsureTo);

    settings_.ProcessSingle = chkProcessSingle_->isChecked();
    Store("ProcessSingle", settings_.ProcessSingle ? "1" : "0");
    settings_.DisplayDuringProcess = chkDisplayDuringProcess_->isChecked();
    Store("DisplayDuringProcess", settings_.DisplayDuringProcess ? "1" : "0");

    const std::string chosen = dir1_->text().toStdString();
    if (CreateWorkFolders(chosen, prompter_)) settings_.WorkDir = chosen;
    Store("WorkDir", settings_.WorkDir);
    accept();
}

void SettingsDialog::Browse() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Working Path", dir1_->text());
    if (!folder.isEmpty()) dir1_->setText(QDir::toNativeSeparators(folder));
}

}  // namespace tallyfox
