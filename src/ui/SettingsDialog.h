#pragma once
// frmSettings, "Configuration Settings": the working folder, the range of box sizes profile
// creation looks for (four coupled scroll bars with previews of the smallest and largest box),
// the fill threshold, the band of doubt around it (review's unsure boxes) and the two processing
// switches. Save stores them and creates the working
// sub-folders; Cancel and Escape store nothing.
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace tallyfox {

class Prompter;
class SettingsStore;
struct AppSettings;
class BoxPreview;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `proposeFolder` gives the folder proposed when no working folder is stored yet.
    SettingsDialog(SettingsStore& store, AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr,
                   std::function<QString()> proposeFolder = {});

    // The folder chosen (what the folder chooser shows).
    QString ChosenFolder() const;
    void SetChosenFolder(const QString& folder);

    // The folder proposed on a first start: "Tallyfox" in the user's documents folder.
    static QString DefaultWorkFolder();

private:
    void Load();
    void DrawPreviews();
    void OnMinWidth(int value);
    void OnMinHeight(int value);
    void OnMaxWidth(int value);
    void OnMaxHeight(int value);
    void ResetToDefault();
    void Save();
    void Browse();
    void Store(const char* key, const std::string& value);

    SettingsStore& store_;
    AppSettings& settings_;
    Prompter& prompter_;
    std::function<QString()> proposeFolder_;
    bool loading_ = false;
    double minW_ = 0, maxW_ = 0, minH_ = 0, maxH_ = 0;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    double x1b_ = 0, y1b_ = 0, x2b_ = 0, y2b_ = 0;

    QLineEdit* dir1_;
    QPushButton* browse_;
    QLabel* lblDirInfo_;
    QScrollBar* hScroll1_;
    QScrollBar* vScroll1_;
    QScrollBar* hScroll2_;
    QScrollBar* vScroll2_;
    QScrollBar* hScroll3_;
    BoxPreview* picture1_;
    BoxPreview* picture2_;
    QLabel* lblSize_;
    QLabel* lblBoxInfo_;
    QLabel* lblThreshold_;
    QCheckBox* chkProcessSingle_;
    QCheckBox* chkDisplayDuringProcess_;
    QSpinBox* spnUnsureFrom_;
    QSpinBox* spnUnsureTo_;
    QPushButton* cmdReset_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace tallyfox
