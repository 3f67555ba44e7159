// The pictures of the user guide (make screenshots): drives the real window through the path a new
// user takes with the sample forms and saves a PNG of the screen at each step into the folder named
// by TALLYFOX_SCREENSHOT_DIR. Run it under a window manager on a real display (QT_QPA_PLATFORM=xcb)
// so the windows carry their frames; scripts/screenshots.sh does that under Xvfb.
//
//   tallyfox-screenshots SAMPLES_DIR WORK_DIR
//
// WORK_DIR is emptied and used as the working folder; the settings live in memory, so the user's
// own settings are left alone. Message boxes are answered Yes or OK and listed on stderr; an
// unexpected one, a missing box or profile, ends the program with status 1.
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/Clock.h"
#include "app/Version.h"
#include "support/MemoryStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "ui/AboutDialog.h"
#include "ui/ExportDialog.h"
#include "ui/ListView.h"
#include "ui/MainWindow.h"
#include "ui/SettingsDialog.h"
#include "ui/ThumbnailStrip.h"
#include "ui/ToolbarView.h"
#include "window/MainCommands.h"
#include "window/Workbench.h"

using namespace tallyfox;
namespace fs = std::filesystem;

namespace {

QString g_folder;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "tallyfox-screenshots: %s\n", what.c_str());
    std::exit(1);
}

void Settle(int ms = 250) {
    QCoreApplication::processEvents();
    QTest::qWait(ms);
}

// The window with its frame as the screen shows it; without a window manager's frame (offscreen),
// the widget alone. Saved as a palette PNG when that loses nothing visible, to keep the files small.
void Shot(QWidget* w, const char* name) {
    Settle();
    QPixmap pixmap;
    QScreen* screen = w->windowHandle() ? w->windowHandle()->screen() : nullptr;
    if (screen && QGuiApplication::platformName() == "xcb") {
        const QRect frame = w->frameGeometry();
        pixmap = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    } else {
        pixmap = w->grab();
    }
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QString file = g_folder + "/" + name;
    if (!indexed.save(file, "PNG", 0)) Fail("cannot write " + file.toStdString());
    std::printf("%s (%dx%d)\n", file.toLocal8Bit().constData(), image.width(), image.height());
}

// The middle of the row's first cell, where the reviewer clicks its name.
QPoint RowCenter(QTreeWidget* list, int row) { return list->visualRect(list->model()->index(row, 0)).center(); }
void ClickRow(QTreeWidget* list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row)); }
void DoubleClickRow(QTreeWidget* list, int row) {
    ClickRow(list, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
}

struct Guide {
    fs::path samples;
    std::string work;
    test::MemoryStore store;
    test::ScriptedPrompter prompter;
    SystemClock clock;
    test::ScriptedFileDialogs dialogs;
    Workbench bench{prompter, clock, store};
    std::unique_ptr<MainWindow> window;
    size_t promptsSeen = 0;

    void Trigger(const char* key) {
        window->MainToolbar()->Action(key)->trigger();
        Settle(50);
    }
    // Lists the messages shown since the last call; `expected` of them are part of the path.
    void Prompts(size_t expected = 0) {
        const size_t fresh = prompter.shown.size() - promptsSeen;
        for (size_t k = promptsSeen; k < prompter.shown.size(); ++k)
            std::fprintf(stderr, "  message: %s\n", prompter.shown[k].text.c_str());
        promptsSeen = prompter.shown.size();
        if (fresh != expected) Fail("unexpected message boxes");
    }
    void ClickThumbnail(int n) {
        ThumbnailStrip* strip = window->Thumbnails();
        if (strip->count() < n) Fail("the strip shows too few profiles");
        strip->scrollToItem(strip->item(n - 1));
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(n - 1)).center());
        Settle(50);
    }
    // New with a sample blank, as the dialogs would answer.
    void NewProfile(const std::string& name) {
        const fs::path image = bench.folders.ProfileImages / (name + ".tif");
        fs::copy_file(samples / "blank" / (name + ".tif"), image, fs::copy_options::overwrite_existing);
        dialogs.saveAnswers.push_back(bench.folders.Profiles / (name + ".Tfp"));
        dialogs.openAnswers.push_back(image);
        Trigger("New");
        Prompts();
        if (window->BoxList()->topLevelItemCount() == 0) Fail("no boxes found on " + name);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/tallyfox.png")));
    if (argc != 3) Fail("usage: tallyfox-screenshots SAMPLES_DIR WORK_DIR");
    const char* folder = std::getenv("TALLYFOX_SCREENSHOT_DIR");
    if (!folder || !*folder) Fail("TALLYFOX_SCREENSHOT_DIR is not set");
    g_folder = QString::fromLocal8Bit(folder);
    fs::create_directories(folder);

    Guide g;
    g.samples = argv[1];
    g.work = argv[2];
    std::error_code ec;
    fs::remove_all(g.work, ec);

    // First start: no settings stored, so the settings dialog comes up and proposes a folder.
    g.bench.settings = ReadAppSettings(g.store);
    {
        SettingsDialog dialog(g.store, g.bench.settings, g.prompter);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) Fail("the settings dialog did not appear");
        Shot(&dialog, "settings-first-start.png");
    }
    g.bench.settings = ReadAppSettings(g.store);
    g.bench.settings.WorkDir = g.work;
    g.bench.settings.DisplayDuringProcess = true;
    fs::create_directories(g.work);
    if (!CreateWorkFolders(g.work, g.prompter)) Fail("cannot make the working folder " + g.work);

    g.window = std::make_unique<MainWindow>(g.bench);
    MainWindow* w = g.window.get();
    w->SetFileDialogs(&g.dialogs);
    w->Load();
    w->resize(1240, 740);
    w->showMaximized();
    if (!QTest::qWaitForWindowExposed(w)) Fail("the main window did not appear");
    Settle(400);
    g.Prompts();
    Shot(w, "main-window-empty.png");

    // A profile from the survey blank: boxes drawn on the form and listed by name; one selected.
    g.NewProfile("survey");
    ClickRow(w->BoxList(), 4);
    Shot(w, "new-profile.png");
    g.Trigger("Save");

    // Two more profiles; each is then opened from its thumbnail, ticked active and saved again.
    g.NewProfile("order");
    g.Trigger("Save");
    g.NewProfile("inspection");
    g.Trigger("Save");
    for (int n = 1; n <= 3; ++n) {
        g.ClickThumbnail(n);
        if (!w->ActiveCheck()->isChecked()) w->ActiveCheck()->click();
        g.Trigger("Save");
    }
    g.Prompts();
    if (w->StatusPanel("File")->text() != "Profiles:3, Active:3") Fail("the three profiles are not all active");
    g.ClickThumbnail(3);
    Shot(w, "profiles-strip.png");

    // Every filled sample into ProcessIn, then one batch run.
    for (const auto& entry : fs::directory_iterator(g.samples / "filled"))
        fs::copy_file(entry.path(), g.bench.folders.ProcessIn / entry.path().filename());
    g.Trigger("Process");
    g.Prompts(1);  // the run's summary: the foreign page was not read
    Shot(w, "process-end.png");
    {
        // The summary as the window shows it once the run has ended.
        QMessageBox summary(QMessageBox::Information, QString::fromStdString(g.prompter.shown.back().title),
                            QString::fromStdString(g.prompter.shown.back().text), QMessageBox::Ok, w);
        summary.show();
        if (!QTest::qWaitForWindowExposed(&summary)) Fail("the run's summary did not appear");
        Shot(&summary, "process-summary.png");
    }

    // Review: a form opened, an empty box checked by a double-click on its row, confirmed with Okay.
    g.Trigger("Review");
    ListView* list = w->ReviewList();
    int row = -1;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        if (list->topLevelItem(r)->text(0) == "survey-01") row = r;
    if (row < 0) Fail("survey-01 is not listed for review");
    ClickRow(list, 0);
    g.Trigger("Okay");
    ClickRow(list, row);
    DoubleClickRow(w->BoxList(), g.bench.lvwSettings.IndexOfKey("OMR0"));  // the first box (unsure ones are listed first)
    Shot(w, "review-form.png");
    g.Trigger("Okay");
    Shot(w, "review-list.png");
    g.Prompts();

    // Options > Export results…: the dialog (ProcessOut, CSV), then the file in the working folder.
    g.dialogs.saveAnswers.push_back(fs::path(g.work) / "ProcessOut.csv");
    bool exported = false;
    QTimer::singleShot(300, [&] {
        if (auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget())) {
            Shot(dialog, "export-dialog.png");
            exported = true;
            dialog->accept();
        }
    });
    w->ShowExport();
    g.Prompts();
    if (!exported || !fs::exists(fs::path(g.work) / "ProcessOut.csv")) Fail("the export did not write its file");
    // The page that matched no profile: listed as not read, opened to be read or rejected.
    int foreign = -1;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        if (list->topLevelItem(r)->text(0) == "foreign-01") foreign = r;
    if (foreign < 0) Fail("foreign-01 is not listed as not read");
    list->scrollToItem(list->topLevelItem(foreign));
    ClickRow(list, foreign);
    Shot(w, "review-not-read.png");
    g.Prompts();

    // Help > Keyboard beside the window.
    w->findChild<QAction*>("mnuKeyboard")->trigger();
    auto* keys = w->findChild<QDialog*>("frmKeyboard");
    if (!keys || !QTest::qWaitForWindowExposed(keys)) Fail("the keyboard help did not appear");
    Shot(keys, "keyboard.png");
    keys->close();

    AboutDialog about(g.prompter, w);
    about.show();
    if (!QTest::qWaitForWindowExposed(&about)) Fail("the about box did not appear");
    Shot(&about, "about.png");
    about.close();

    w->close();
    return 0;
}
