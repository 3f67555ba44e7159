#pragma once
// frmSettings, "Configuration Settings": the working folder, the range of box sizes profile
// creation looks for (four coupled scroll bars with previews of the smallest and largest box),
// the fill threshold, the band of doubt around it (review's unsure boxes) and the two processing
// switches. The widgets show a SettingsForm, which holds the values and the rules; Save stores them
// and creates the working sub-folders; Cancel and Escape store nothing and leave the settings in use
// as they were.
#include <QDialog>

#include <functional>

#include "controls/SettingsForm.h"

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
    // Sets the bars, labels and previews from the form (the loading flag keeps the bars' change
    // handlers idle meanwhile).
    void ShowForm();
    void DrawPreviews();
    void OnSize(SettingsForm::Size size, int value);
    void ResetToDefault();
    void Save();
    void Browse();

    SettingsStore& store_;
    AppSettings& settings_;
    Prompter& prompter_;
    std::function<QString()> proposeFolder_;
    SettingsForm form_;
    bool loading_ = false;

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
