/*
 * Builds the about box in code and starts an external system-information program on request. The
 * button leads to StartSysInfo, which asks the stored finder for a path and launches it as a
 * separate process. The finder starts out as FindSystemInfoTool and can be replaced before the
 * click. An empty path and a failed launch end in the same message through the prompter, which is
 * held by reference and must outlive the dialog.
 */
#include "ui/AboutDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/Prompter.h"
#include "app/Version.h"

namespace tallyfox {

namespace {
QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
}  // namespace

// The order of the names is the order of preference: with both "hardinfo" and "kinfocenter"
// installed, "hardinfo" is returned. findExecutable gives an empty string for a name it cannot
// find.
QString AboutDialog::FindSystemInfoTool() {
    // Fixed program names only: nothing from outside decides what is started.
    for (const char* name : {"hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor"}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

AboutDialog::AboutDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter), findTool_(&AboutDialog::FindSystemInfoTool) {
    setObjectName("frmAbout");
    setWindowTitle(QString("About ") + kAppTitle);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    // The dialog sets no icon of its own, so windowIcon() falls back to one set elsewhere, in the
    // end the application's.
    picIcon->setPixmap(windowIcon().pixmap(48, 48));
    auto* lblTitle = new QLabel(kAppTitle, this);
    lblTitle->setObjectName("lblTitle");
    QFont titleFont = lblTitle->font();
    // Scaled from the label's current font, so the title follows the desktop's text size: 10
    // points become 16.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    auto* lblVersion = new QLabel(
        QString("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision), this);
    lblVersion->setObjectName("lblVersion");
    auto* lblDescription = new QLabel(
        "Optical mark recognition of check boxes on scanned paper forms: profiles from blank forms, "
        "batch recognition of filled forms, and review.",
        this);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setWordWrap(true);
    auto* lblDisclaimer = new QLabel(
        "This program is provided as is, without warranty of any kind. Check the results of recognition "
        "before you rely on them.",
        this);
    lblDisclaimer->setObjectName("lblDisclaimer");
    lblDisclaimer->setWordWrap(true);

    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    // The default button is the one Enter presses, so Enter closes the dialog instead of starting
    // the tool.
    cmdOK->setDefault(true);
    auto* cmdSysInfo = new QPushButton("&System Info...", this);
    cmdSysInfo->setObjectName("cmdSysInfo");
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::StartSysInfo);

    auto* header = new QHBoxLayout;
    header->addWidget(picIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(lblDescription);
    // The stretch of 1 gives the texts the width left beside the icon, which the wrapped
    // description needs.
    header->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(Separator(this));
    layout->addLayout(bottom);
    layout->addWidget(Separator(this));
    setMinimumWidth(440);
}

// An empty std::function would throw when called, so it is treated like a search without a result.
// The detached process goes on running after the dialog, and even the program, has closed. The
// dialog itself stays open.
void AboutDialog::StartSysInfo() {
    const QString tool = findTool_ ? findTool_() : QString();
    if (tool.isEmpty() || !QProcess::startDetached(tool, {})) {
        prompter_.Show("System Information Is Unavailable At This Time", {}, PromptButtons::Ok,
                       PromptIcon::Information);
    }
}

}  // namespace tallyfox
