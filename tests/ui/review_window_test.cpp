// Review from the window: after a batch run, "Review" shows the processed forms in place of the
// thumbnails; a row click draws the form with its marks (style 3 checked, 4 unchecked) and shows
// the review buttons; a double-click on the box table toggles a mark; "Okay" saves the review and
// "AcceptForm" settles unsaved marks and moves both files to ProcessFinal. With
// TALLYFOX_SCREENSHOT_DIR set, the window is grabbed with the open form and with the list.
#include <QHeaderView>
#include <QTreeWidget>

#include "controls/ControlKeys.h"
#include "controls/ImageViewModel.h"
#include "support/WindowFixture.h"
#include "ui/ComboView.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/ThumbnailStrip.h"
#include "window/MainCommands.h"

using namespace tallyfox;

namespace {

// The mark each box group "0", "1", ... of the open form is drawn with, as "3" (checked) or "4";
// a box in doubt, drawn in 5 (checked) or 6, counts as its mark.
std::string DrawnStyles(const Workbench& bench, size_t boxes) {
    std::string styles;
    for (size_t k = 0; k < boxes; ++k) {
        const auto rects = bench.ImgEdit1.GroupAnnotations(std::to_string(k));
        const int style = rects.size() == 1 ? rects.front().style : 0;
        styles += style == 5 ? "3" : style == 6 ? "4" : style ? std::to_string(style) : "?";
    }
    return styles;
}

std::string Styles(const std::vector<bool>& marks) {
    std::string styles;
    for (bool m : marks) styles += m ? "3" : "4";
    return styles;
}

// The middle of the row's first cell, where the reviewer clicks its name.
QPoint RowCenter(QTreeWidget* list, int row) {
    return list->visualRect(list->model()->index(row, 0)).center();
}

void ClickRow(QTreeWidget* list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row)); }

// A double-click as the mouse makes it: a press and release, then the second press.
void DoubleClickRow(QTreeWidget* list, int row) {
    ClickRow(list, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
}

// The first box whose mark is `checked`.
int FirstBox(const std::vector<bool>& marks, bool checked) {
    for (size_t k = 0; k < marks.size(); ++k)
        if (marks[k] == checked) return static_cast<int>(k);
    return -1;
}

}  // namespace

class ReviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void reviewOpenToggleConfirmAndAccept() {
        test::WindowFixture f;
        f.MakeProfile();
        std::vector<std::vector<bool>> marks = f.FillForms(3);
        f.Trigger(ButtonKey::Process);
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("3 Files, 0 Sec."));
        Workbench& b = f.bench;
        ListView* list = f.window->ReviewList();
        QVERIFY(!list->isVisible());

        // The review pane takes the profile pane's place and lists the forms (by doubt; a click on
        // the name column's header puts them in name order).
        f.Trigger(ButtonKey::Review);
        QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionViewportPosition(0) + 5, list->header()->height() / 2));
        QVERIFY(f.Action(ButtonKey::Review)->isChecked());
        QVERIFY(list->isVisible());
        QVERIFY(f.window->ProfileSelector()->isVisible());
        QVERIFY(!f.window->ProfileSelector()->isEnabled());
        QVERIFY(!f.window->Thumbnails()->isVisible());
        QVERIFY(!f.window->ActiveCheck()->isVisible());
        QCOMPARE(list->parentWidget(), f.window->Thumbnails()->parentWidget());  // the left pane
        QVERIFY(list->width() >= f.window->Thumbnails()->width());
        QCOMPARE(f.window->ProfileSelector()->geometry().left(), list->geometry().left());
        QCOMPARE(f.window->ProfileSelector()->width(), list->width());
        QCOMPARE(f.window->ProfileSelector()->geometry().top(), f.window->ActiveCheck()->geometry().top());
        QCOMPARE(list->headerItem()->text(0), QString("Image Name"));
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("form-1"));
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 0 of 3"));
        for (const char* key : {ButtonKey::New, ButtonKey::Save, ButtonKey::Delete})
            QVERIFY(!f.Action(key)->isEnabled());

        // The reviewer cannot tick a row's check box.
        list->topLevelItem(2)->setCheckState(0, Qt::Checked);
        QCOMPARE(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
        QVERIFY(!b.lvwReview.Item(2).Checked);

        // Opening the first form draws every box in the style of its mark.
        ClickRow(list, 0);
        QCOMPARE(b.CurrentForm, std::string("form-1.xml"));
        const size_t boxes = f.blank.expected.size();
        QCOMPARE(DrawnStyles(b, boxes), Styles(marks[0]));
        const int checked = static_cast<int>(std::count(marks[0].begin(), marks[0].end(), true));
        const QString total = QString::number(boxes);
        // The count of boxes in doubt is shown only when there are some.
        const QString unsure = b.ReviewUnsure.Empty() ? QString() : QString(" Unsure:%1").arg(b.ReviewUnsure.Size());
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("Checked:%1 of %2").arg(checked).arg(total) + unsure);
        for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm}) {
            QVERIFY(f.Action(key)->isVisible());
            QVERIFY(f.Action(key)->isEnabled());
        }
        QVERIFY(f.window->ProfileSelector()->isEnabled());
        QCOMPARE(f.window->ProfileSelector()->currentText(), QString("Survey"));
        QVERIFY(!f.window->View()->PageImage().isNull());

        // A double-click on an unchecked box's row checks it.
        const int box = FirstBox(marks[0], false);
        QVERIFY(box >= 0);
        ListView* table = f.window->BoxList();
        DoubleClickRow(table, b.lvwSettings.IndexOfKey("OMR" + std::to_string(box)));
        marks[0][box] = true;
        QCOMPARE(DrawnStyles(b, boxes), Styles(marks[0]));
        QCOMPARE(f.Panel(PanelKey::ElapsedTime), QString("Checked:%1 of %2").arg(checked + 1).arg(total) + unsure);
        QVERIFY(b.FormModified);
        f.Shot("review-open-form.png");

        // "Okay" saves: the row is ticked and the result file records the review and the new mark.
        f.Trigger(ButtonKey::Okay);
        QVERIFY(!b.FormModified);
        QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 1 of 3"));
        const std::string saved = test::ReadFileText(b.folders.ProcessOut / "form-1.xml");
        QVERIFY(saved.find("Reviewed=\"1\"") != std::string::npos);
        f.Shot("review-list.png");

        // The second form: a checked box unchecked, then "AcceptForm" asks to save it (Yes).
        ClickRow(list, 1);
        QCOMPARE(b.CurrentForm, std::string("form-2.xml"));
        const int other = FirstBox(marks[1], true);
        DoubleClickRow(table, b.lvwSettings.IndexOfKey("OMR" + std::to_string(other)));
        QVERIFY(b.FormModified);
        f.prompter.answers = {PromptAnswer::Yes};
        f.Trigger(ButtonKey::AcceptForm);
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Save changes to Form <form-2.xml>?"});
        QCOMPARE(f.Files(b.folders.ProcessFinal), (std::vector<std::string>{"form-2.tif", "form-2.xml"}));
        QVERIFY(!std::filesystem::exists(b.folders.ProcessOut / "form-2.xml"));
        QVERIFY(test::ReadFileText(b.folders.ProcessFinal / "form-2.xml").find("Reviewed=\"1\"") != std::string::npos);
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(f.Panel(PanelKey::File), QString("Reviewed: 1 of 2"));
        for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm})
            QVERIFY(!f.Action(key)->isVisible());

        // Leaving review brings the profile pane back.
        f.Trigger(ButtonKey::Review);
        QVERIFY(!f.Action(ButtonKey::Review)->isChecked());
        QVERIFY(!list->isVisible());
        QVERIFY(f.window->Thumbnails()->isVisible());
        QVERIFY(f.window->ActiveCheck()->isVisible());
        QCOMPARE(f.Panel(PanelKey::File), QString("Profiles:1, Active:1"));
    }

    void closingAsksAboutTheOpenFormFirst() {
        test::WindowFixture f;
        f.MakeProfile();
        f.FillForms(1);
        f.Trigger(ButtonKey::Process);
        f.Trigger(ButtonKey::Review);
        ClickRow(f.window->ReviewList(), 0);
        f.bench.lvwSettings.Select(0);
        f.bench.ImgEdit1.PointerDoubleClick({1, 1});
        QVERIFY(f.bench.FormModified);
        f.bench.OpenProfile.FilePath = f.bench.folders.Profiles / "Survey.Tfp";
        f.bench.OpenProfile.Modified = true;
        f.prompter.answers = {PromptAnswer::Cancel};
        QVERIFY(!f.window->close());
        QCOMPARE(f.prompter.Texts(), std::vector<std::string>{"Save changes to Form <form-1.xml>?"});
        f.prompter.answers = {PromptAnswer::No, PromptAnswer::No};
        QVERIFY(f.window->close());
        QCOMPARE(f.prompter.shown.back().text, "Save changes to Profile <" + f.bench.OpenProfile.FilePath.string() + ">?");
    }
};

QTEST_MAIN(ReviewWindowTest)
#include "review_window_test.moc"
