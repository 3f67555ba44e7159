// The profile editor in the real window, driven by mouse, keyboard and wheel events: selecting
// boxes at the zoom a profile opens with leaves the file as it was; the current row of the box
// list is the box worked on; Delete, Ctrl+Z and Ctrl+Y; the zoom on the status line, Ctrl+wheel
// about the pointer, and a click on a name scrolling the image to its box; lists that show whole
// names, panes widened with the splitter, thumbnails captioned with their profile's name.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <fstream>
#include <sstream>

#include "controls/ControlKeys.h"
#include "controls/ZoomSteps.h"
#include "profiles/Profile.h"
#include "review/ExportResults.h"
#include "ui/ExportDialog.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/ThumbnailStrip.h"
#include "ui/support/WindowFixture.h"

using namespace tallyfox;

namespace {

// A window holding a profile of twelve boxes, with helpers that translate between its views. A row
// is a position in the box list; a slot is an index into OpenProfile.Boxes. The slot also names
// the box's annotation group on the image and ends its key in the list, so tests go from row to
// slot to rectangle.
struct Fixture : test::WindowFixture {
    Fixture() {
        MakeProfile(12);
        window->activateWindow();
        // Keyboard focus needs an active window. Where none can be had this only warns, and the
        // checks that depend on focus show the result.
        if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window is not active");
    }
    ListView* List() const { return window->BoxList(); }
    ImageView* View() const { return window->View(); }
    std::filesystem::path ProfileFile() const { return bench.folders.Profiles / "Survey.Tfp"; }
    std::string FileText() const {
        std::ifstream in(ProfileFile(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Drops the three letters of the key: "OMR7" gives 7. Going through the key spares the tests
    // from assuming that rows and slots run in the same order.
    int SlotOfRow(int row) const { return std::stoi(bench.lvwSettings.Item(row).Key.substr(3)); }
    // The point is in viewport coordinates, so the row must be scrolled into view before it can be
    // clicked.
    QPoint RowPoint(int row) const { return List()->visualItemRect(List()->topLevelItem(row)).center(); }
    // Where box `slot` lies on the screen now, in the view's viewport.
    QRect BoxOnScreen(int slot) const {
        const auto rects = bench.ImgEdit1.GroupAnnotations(std::to_string(slot));
        // at() throws when the slot has no annotation, so a missing box ends the test instead of
        // giving a rectangle at random.
        const MarkReport r = bench.ImgEdit1.ReportOf(rects.at(0), 1, 0);
        return QRect(r.left, r.top, r.width, r.height);
    }
    std::vector<int> Edges(int slot) const {
        const OmrBox& b = bench.OpenProfile.Boxes[slot];
        return {b.L, b.T, b.R, b.B};
    }
    QString ZoomPanel() const { return window->findChild<QLabel*>("Zoom")->text(); }
    void Wheel(QPoint at, int angle, Qt::KeyboardModifiers modifiers) {
        // An angle of 120 is one notch of an ordinary wheel; a positive one turns away from the
        // user.
        QWheelEvent wheel(QPointF(at), View()->viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // sendEvent returns after the event is handled, so the caller can check zoom and scroll
        // position at once.
        QCoreApplication::sendEvent(View()->viewport(), &wheel);
    }
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The widget gets the focus first, as it would from a user's click, so handling that looks
        // at the focused widget sees the right one.
        widget->setFocus();
        QTest::keyClick(widget, key, modifiers);
    }
};

}  // namespace

// Qt Test runs each private slot as one test. Each builds its own window and folders, so edits,
// undo steps and queued dialog answers do not carry over to the next.
class EditorWindowTest : public QObject {
    Q_OBJECT

private slots:
    void selectingBoxesLeavesTheProfileAsItWas() {
        Fixture f;
        const std::string saved = f.FileText();
        // Below 100 percent one screen pixel covers more than one page pixel. Edges taken back
        // from screen coordinates would then be rounded, and that is the change this test must be
        // able to catch.
        QVERIFY(f.bench.ImgEdit1.Zoom() < 100);  // the zoom opening the profile chose
        const int rows = f.bench.lvwSettings.Count();
        QCOMPARE(rows, 12);
        for (int row = 0; row < rows; ++row) {
            // Each box is clicked twice, by its name and then on the image, since the two clicks
            // take different paths to the same selection.
            QTest::mouseClick(f.List()->viewport(), Qt::LeftButton, {}, f.RowPoint(row));
            QCOMPARE(int(f.bench.OpenProfile.CurrentBox), f.SlotOfRow(row));
            QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, {}, f.BoxOnScreen(f.SlotOfRow(row)).center());
        }
        // Checked before saving, which would clear the flag. The comparison of the bytes
        // afterwards also catches a change that did not set it.
        QVERIFY(!f.bench.OpenProfile.Modified);
        f.Trigger(ButtonKey::Save);
        QCOMPARE(f.FileText(), saved);
    }

    void theHighlightedRowIsTheBoxWorkedOn() {
        Fixture f;
        // Row 0 by mouse and two steps down by keyboard lead to row 2.
        QTest::mouseClick(f.List()->viewport(), Qt::LeftButton, {}, f.RowPoint(0));
        f.Key(f.List(), Qt::Key_Down);
        f.Key(f.List(), Qt::Key_Down);
        const int slot = f.SlotOfRow(2);
        // The profile, the image and the list each keep a selection of their own; all three must
        // agree on the box.
        QCOMPARE(int(f.bench.OpenProfile.CurrentBox), slot);
        QCOMPARE(f.bench.ImgEdit1.SelectedGroup().value_or(""), std::to_string(slot));
        QCOMPARE(f.bench.lvwSettings.SelectedIndex().value_or(-1), 2);

        // Delete on the list deletes the highlighted box; the next one is highlighted and selected.
        f.Key(f.List(), Qt::Key_Delete);
        QCOMPARE(f.bench.lvwSettings.Count(), 11);
        // The count alone would not show which box went, so the key is looked up as well.
        QCOMPARE(f.bench.lvwSettings.IndexOfKey("OMR" + std::to_string(slot)), -1);
        // Read after the deletion, when the current box is already the next one. Its row is then
        // found by key, because the rows below a deleted one move up.
        const int next = f.bench.OpenProfile.CurrentBox;
        QCOMPARE(f.List()->currentItem(), f.List()->topLevelItem(f.bench.lvwSettings.IndexOfKey("OMR" + std::to_string(next))));
        // Delete on the image deletes the box clicked there (the click gives the image the focus).
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, {}, f.BoxOnScreen(next).center());
        QCOMPARE(QApplication::focusWidget(), f.View());
        // Sent to whichever widget has the focus, as a real key press would be, not straight to
        // the image.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(f.bench.lvwSettings.Count(), 10);
        // A click beside every box selects none on the image: Delete there deletes nothing.
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        // With no group selected on the image, the Delete that follows must not fall back on the
        // box still current in the list.
        QVERIFY(!f.bench.ImgEdit1.SelectedGroup());
        QTest::keyClick(f.View(), Qt::Key_Delete);
        QCOMPARE(f.bench.lvwSettings.Count(), 10);
        QCOMPARE(f.bench.lvwSettings.IndexOfKey("OMR" + std::to_string(next)), -1);
        QVERIFY(f.bench.OpenProfile.Modified);
        QCOMPARE(f.window->MainToolbar()->Action(ButtonKey::Delete)->isEnabled(), true);  // the profile itself stays

        // Ctrl+Z twice brings both back, Ctrl+Y deletes the first again.
        f.Key(f.View(), Qt::Key_Z, Qt::ControlModifier);
        f.Key(f.View(), Qt::Key_Z, Qt::ControlModifier);
        // The list and the annotations are counted separately, because undo has to restore both.
        QCOMPARE(f.bench.lvwSettings.Count(), 12);
        QCOMPARE(int(f.bench.ImgEdit1.Annotations().size()), 12);
        // Undo runs backwards, so the box deleted first comes back last and ends up as the current
        // one.
        QCOMPARE(int(f.bench.OpenProfile.CurrentBox), slot);
        // Redo starts with the oldest undone step, so it removes `slot` and leaves the second box
        // in place. It is pressed on the list, while the undo was pressed on the image: both must
        // reach the same history.
        f.Key(f.List(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.bench.lvwSettings.Count(), 11);
        QCOMPARE(f.bench.lvwSettings.IndexOfKey("OMR" + std::to_string(slot)), -1);
    }

    void movesAreUndoneUntilTheProfileIsSaved() {
        Fixture f;
        QAction* undo = f.window->findChild<QAction*>("mnuUndo");
        // Opening the profile must leave nothing to undo.
        QVERIFY(undo && !undo->isEnabled());
        const std::vector<int> before = f.Edges(3);
        const QPoint from = f.BoxOnScreen(3).center(), to = from + QPoint(20, 12);
        QTest::mousePress(f.View()->viewport(), Qt::LeftButton, {}, from);
        // A point on the way makes this a drag with movement under a held button and not just a
        // press and a release in two places.
        QTest::mouseMove(f.View()->viewport(), from + QPoint(10, 6));
        QTest::mouseRelease(f.View()->viewport(), Qt::LeftButton, {}, to);
        const std::vector<int> moved = f.Edges(3);
        // Only a difference is asked for: the 20 by 12 screen pixels make a longer way on the
        // page, depending on the zoom.
        QVERIFY(moved != before);
        QVERIFY(undo->isEnabled());
        f.Key(f.View(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Edges(3), before);
        f.Key(f.View(), Qt::Key_Y, Qt::ControlModifier);
        // Redo must give exactly the edges of the first move, with no new rounding.
        QCOMPARE(f.Edges(3), moved);

        f.Trigger(ButtonKey::Save);
        // Saving empties the undo history, so the Ctrl+Z after it must leave both the box and the
        // unmodified state alone.
        QVERIFY(!undo->isEnabled());
        f.Key(f.View(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Edges(3), moved);
        QVERIFY(!f.bench.OpenProfile.Modified);
    }

    void zoomIsShownAndFollowsTheWheelAboutThePointer() {
        Fixture f;
        ImageViewModel& view = f.bench.ImgEdit1;
        // The zoom that fits a page is rarely a whole number; the status line shows it rounded.
        QCOMPARE(f.ZoomPanel(), QString("Zoom: %1%").arg(std::lround(view.Zoom())));
        // Set on the model, not through a command: the status line has to follow the model itself.
        view.SetZoom(150);
        QCOMPARE(f.ZoomPanel(), QString("Zoom: 150%"));

        const QPoint pointer(230, 170);
        // The page point under the pointer is noted before the zoom and mapped back to the screen
        // afterwards. It may be off by half a pixel at most.
        const ViewPoint under = ViewToImage({double(pointer.x()), double(pointer.y())}, view.Transform());
        f.Wheel(pointer, 120, Qt::ControlModifier);
        QCOMPARE(view.Zoom(), double(ZoomInStep(150)));
        const ViewPoint now = ImageToView(under, view.Transform());
        QVERIFY(std::abs(now.x - pointer.x()) <= 0.5 && std::abs(now.y - pointer.y()) <= 0.5);
        // The scroll bar holds whole pixels while the model keeps fractions, hence the cast.
        QCOMPARE(f.View()->horizontalScrollBar()->value(), int(view.ScrollX()));
        f.Wheel(pointer, -120, Qt::ControlModifier);
        // The expected zoom comes from the step functions, so the test does not assume that one
        // step in and one step out lead back to 150.
        QCOMPARE(view.Zoom(), double(ZoomOutStep(ZoomInStep(150))));
        QCOMPARE(f.ZoomPanel(), QString("Zoom: %1%").arg(ZoomOutStep(ZoomInStep(150))));
        // Without Ctrl the wheel scrolls and leaves the zoom.
        const double zoom = view.Zoom();
        f.Wheel(pointer, -120, Qt::NoModifier);
        QCOMPARE(view.Zoom(), zoom);
        QVERIFY(view.ScrollY() > 0);
    }

    void clickingANameScrollsTheImageToItsBox() {
        Fixture f;
        f.bench.ImgEdit1.SetZoom(400);
        // Starting from the top left corner fixes which part of the page is in view.
        f.bench.ImgEdit1.SetScrollOffsets(0, 0);
        const QRect viewport = f.View()->viewport()->rect();
        int row = f.bench.lvwSettings.Count() - 1;
        // Goes up from the last row past the boxes wholly in view and stops at the first that is
        // not. The test of row comes first, so row -1 is never looked up.
        for (; row >= 0 && viewport.contains(f.BoxOnScreen(f.SlotOfRow(row))); --row) {}
        QVERIFY(row >= 0);  // a box out of sight at 400 %
        QTest::mouseClick(f.List()->viewport(), Qt::LeftButton, {}, f.RowPoint(row));
        // contains() wants the whole rectangle inside, so a box scrolled only partly into view
        // fails.
        QVERIFY(viewport.contains(f.BoxOnScreen(f.SlotOfRow(row))));
        f.Shot("editor-zoomed-to-box.png");
        QCOMPARE(f.View()->verticalScrollBar()->value(), int(f.bench.ImgEdit1.ScrollY()));
    }

    void listsShowWholeNamesAndWidenWithTheSplitter() {
        Fixture f;
        QCOMPARE(f.window->Thumbnails()->item(0)->text(), QString("Survey"));

        const std::string name = "Question 12: the reader's answer, in words";
        QVERIFY(f.bench.lvwSettings.UserEditLabel(3, name));
        // Lets layout work posted by the rename run before the column is measured.
        QCoreApplication::processEvents();
        QVERIFY(f.List()->columnWidth(0) >= f.List()->fontMetrics().horizontalAdvance(QString::fromStdString(name)));

        // Dragging the handle before fraConfig to the left widens the box list.
        QSplitter* panes = f.window->Panes();
        const int before = f.List()->width();
        // Handle i of a QSplitter lies before the pane with index i, so this one is the left edge
        // of the third pane.
        QWidget* handle = panes->handle(2);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // A splitter handle ignores moves without the left button held. The event therefore lists
        // it among the held buttons, while its own button is none, as for every move.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(150, 0)), handle->mapToGlobal(QPointF(grip - QPoint(150, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(150, 0));
        QCoreApplication::processEvents();
        // The pane gains exactly what the handle travelled.
        QCOMPARE(f.List()->width(), before + 150);
        f.Shot("box-list-widened.png");

        // In review the pane is as wide as the names and the confidence need; back in profile mode
        // the strip has its own width again.
        f.Trigger(ButtonKey::Save);
        f.FillForms(2);
        f.Trigger(ButtonKey::Process);
        // Taken before review begins, since review changes the width of the pane.
        const int strip = f.window->Thumbnails()->width();
        f.Trigger(ButtonKey::Review);
        ListView* review = f.window->ReviewList();
        QCOMPARE(review->topLevelItemCount(), 2);
        QCoreApplication::processEvents();
        QHeaderView* header = review->header();
        // The second column's start plus the width it asks for must fit the viewport, so that the
        // confidence is readable without scrolling sideways.
        QVERIFY(header->sectionViewportPosition(1) + header->sectionSizeHint(1) <= review->viewport()->width());
        QVERIFY(review->columnWidth(0) >= review->fontMetrics().horizontalAdvance("form-1"));
        f.Shot("review-pane-widened.png");
        // The same button leaves review again.
        f.Trigger(ButtonKey::Review);
        QCOMPARE(f.window->Thumbnails()->width(), strip);
    }

    void exportWritesTheChosenFolderInTheChosenFormat() {
        Fixture f;
        f.FillForms(3);
        f.Trigger(ButtonKey::Process);
        QAction* entry = f.window->findChild<QAction*>("mnuExport");
        QCOMPARE(entry->text(), QString("&Export results…"));

        // The dialog: ProcessOut as JSON; the save dialog gets a name without extension.
        f.dialogs.saveAnswers.push_back(f.dir / "marks");
        const size_t asked = f.dialogs.saveRequests.size();  // the New command's
        bool shown = false;
        // The export dialog is modal, so trigger() does not return until it closes. The timer is
        // set beforehand and fires inside the dialog's own event loop, where it can operate it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
            // Without a dialog `shown` stays false, and the check after trigger() fails.
            if (!dialog) return;
            shown = true;
            QCOMPARE(dialog->Source(), ExportSource::Out);
            dialog->SetFormat(ExportFormat::Json);
            // Closing the dialog lets the command go on to the save dialog, which takes the answer
            // queued above.
            dialog->accept();
        });
        entry->trigger();
        QVERIFY(shown);
        QCOMPARE(f.dialogs.saveRequests.size(), asked + 1);
        QCOMPARE(f.dialogs.saveRequests.back().proposedName, std::string("ProcessOut.json"));
        QCOMPARE(f.dialogs.saveRequests.back().filter, std::string("JSON Files (*.json)|*.json"));
        QCOMPARE(f.dialogs.saveRequests.back().startFolder, f.dir.path());
        // The answer was "marks", so the command has to add the extension of the chosen format.
        const std::filesystem::path file = f.dir / "marks.json";
        std::ifstream in(file, std::ios::binary);
        std::ostringstream written, expected;
        written << in.rdbuf();
        // The expected text comes from calling the export directly. The comparison thus covers
        // what the window adds: the folder, the format and the file written. The search for form-3
        // below makes sure the text is not merely empty on both sides.
        ExportResults(f.bench.Profiles, f.bench.folders.ProcessOut, ExportFormat::Json, expected, {});
        QCOMPARE(written.str(), expected.str());
        QVERIFY(written.str().find("\"form\": \"form-3\"") != std::string::npos);
        QCOMPARE(f.Panel(PanelKey::Message),
                 QString::fromStdString("Exported 3 forms from ProcessOut to " + file.string()));

        // Cancelled, nothing is asked or written.
        QTimer::singleShot(0, [] {
            if (auto* dialog = QApplication::activeModalWidget()) static_cast<QDialog*>(dialog)->reject();
        });
        entry->trigger();
        // One request more than before the first export: the cancelled dialog must stop the
        // command before it asks for a file.
        QCOMPARE(f.dialogs.saveRequests.size(), asked + 1);
    }

    // The sample blanks open at 21 to 32 percent. Clicking every name and every box of each, then
    // renaming one box and saving, leaves every box where detection put it.
    void sampleProfilesKeepTheirBoxesThroughClicksAndARename() {
        test::WindowHarness h;
        // The window's size decides the zoom a page opens with, and the check for less than 35
        // percent below relies on it.
        h.window->resize(1300, 850);
        h.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        const std::filesystem::path samples = std::filesystem::path(TALLYFOX_SOURCE_DIR) / "samples" / "blank";
        const std::vector<std::string> names = {"inspection", "order", "survey"};
        for (const std::string& name : names) {
            // Both answers must be queued before New runs, because it asks for the profile file
            // and the blank image while it is being triggered.
            h.dialogs.saveAnswers.push_back(h.bench.folders.Profiles / (name + ".Tfp"));
            h.dialogs.openAnswers.push_back(samples / (name + ".tif"));
            h.window->MainToolbar()->Action(ButtonKey::New)->trigger();
            h.window->MainToolbar()->Action(ButtonKey::Save)->trigger();
        }
        ListView* list = h.window->BoxList();
        ImageView* view = h.window->View();
        // Thumbnails count from 1 and `names` from 0, so the names must stand in the order of the
        // strip.
        for (int n = 1; n <= 3; ++n) {
            const std::string& name = names[n - 1];
            const std::filesystem::path file = h.bench.folders.Profiles / (name + ".Tfp");
            // Read from the file, so that the comparison covers what is stored and not just what
            // the editor holds.
            const Profile before = ReadProfileEntry(file);
            MainThumbnailClick(h.bench, n);
            QVERIFY2(h.bench.ImgEdit1.Zoom() < 35, name.c_str());
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                // These forms can have more boxes than the list shows at once; a row out of sight
                // could not be clicked.
                list->scrollToItem(list->topLevelItem(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
                // The click on the name has made its box current, so its number leads to the
                // rectangle on the image.
                const auto rects = h.bench.ImgEdit1.GroupAnnotations(std::to_string(h.bench.OpenProfile.CurrentBox));
                QVERIFY(!rects.empty());
                const MarkReport r = h.bench.ImgEdit1.ReportOf(rects[0], 1, 0);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left + r.width / 2, r.top + r.height / 2));
            }
            // The rename gives the save a real change to write, so the boxes are compared after
            // the file was written anew.
            QVERIFY(h.bench.lvwSettings.UserEditLabel(0, "First box"));
            h.window->MainToolbar()->Action(ButtonKey::Save)->trigger();
            const Profile after = ReadProfileEntry(file);
            QCOMPARE(after.Boxes.size(), before.Boxes.size());
            int moved = 0;
            for (std::size_t i = 0; i < before.Boxes.size(); ++i) {
                // Boxes are paired by index, so a save that changed their order would count as
                // moved boxes too.
                const OmrBox &a = before.Boxes[i], &b = after.Boxes[i];
                if (a.L != b.L || a.T != b.T || a.R != b.R || a.B != b.B) ++moved;
            }
            QVERIFY2(moved == 0, (name + ": " + std::to_string(moved) + " of " + std::to_string(before.Boxes.size()) +
                                  " boxes moved").c_str());
            QCOMPARE(after.Boxes[0].Name, std::string("First box"));
        }
    }
};

QTEST_MAIN(EditorWindowTest)
#include "editor_window_test.moc"
