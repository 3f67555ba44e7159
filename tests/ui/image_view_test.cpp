// The image view widget: decoding pages so that dark shows dark, drawing, selecting, moving and
// resizing a rectangle with the mouse and the events that raises, zoom and scroll bars following
// the model, and an unreadable file shown as its reason. With TALLYFOX_SCREENSHOT_DIR set it also
// saves pictures of a 300 dpi form with boxes at 100 % and fitted to the window.
#include <FreeImage.h>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "ui/ImageView.h"

using namespace tallyfox;

namespace {

// An 800 × 600 page, bit 1 drawn as ink in a 40-pixel square at (100, 100), stored with the
// palette order given (ink as entry 1 or as entry 0).
void WritePage(const std::filesystem::path& file, FREE_IMAGE_FORMAT format, int bpp, bool inkIsZero) {
    // One bit per pixel with a palette of two entries, which are set below to decide which bit
    // value is ink.
    FIBITMAP* page = FreeImage_Allocate(800, 600, 1);
    RGBQUAD* palette = FreeImage_GetPalette(page);
    const RGBQUAD black{0, 0, 0, 0}, white{255, 255, 255, 0};
    palette[0] = inkIsZero ? black : white;
    palette[1] = inkIsZero ? white : black;
    for (unsigned y = 0; y < 600; ++y) {
        BYTE* row = FreeImage_GetScanLine(page, 599 - y);
        // Fills the whole row with paper, which is the entry that is not ink.
        std::memset(row, inkIsZero ? 0xFF : 0x00, FreeImage_GetLine(page));
        if (y >= 100 && y < 140)
            for (unsigned x = 100; x < 140; ++x) {
                // The leftmost pixel is the highest bit: x = 100 lies in byte 12 under the mask
                // 0x08.
                const BYTE bit = BYTE(0x80 >> (x % 8));
                row[x / 8] = inkIsZero ? BYTE(row[x / 8] & ~bit) : BYTE(row[x / 8] | bit);
            }
    }
    FIBITMAP* stored = page;
    if (bpp == 8) stored = FreeImage_ConvertTo8Bits(page);
    if (bpp == 24) stored = FreeImage_ConvertTo24Bits(page);
    QVERIFY(FreeImage_Save(format, stored, file.string().c_str(), 0));
    // A conversion makes a second bitmap that must be freed as well; without one `stored` is the
    // page itself and must be freed only once.
    if (stored != page) FreeImage_Unload(stored);
    FreeImage_Unload(page);
}

// Writes the model's two callbacks into one log, so a test can check their order as well as their
// content. A report line holds the button, the rectangle, the kind and the group, as in "report 1
// 50,60,100,60 4 1". The callbacks keep a pointer to the recorder, so it must stay where it was
// built.
struct Recorder {
    std::vector<std::string> log;
    explicit Recorder(ImageViewModel& model) {
        model.onMarkReported = [this](const MarkReport& r) {
            log.push_back("report " + std::to_string(r.button) + " " + std::to_string(r.left) + "," +
                          std::to_string(r.top) + "," + std::to_string(r.width) + "," +
                          std::to_string(r.height) + " " + std::to_string(r.kind) + " " + r.group);
        };
        model.onMarkChanged = [this](int kind, const std::string& group) {
            log.push_back("changed " + std::to_string(kind) + " " + group);
        };
    }
};

// The scene rectangle of the item that draws annotation `id`, without its handle margin.
QRectF MarkRect(ImageView& view, std::uint64_t id) {
    // Items carry the id of their annotation as data 0; hidden ones are passed over.
    for (QGraphicsItem* item : view.scene()->items())
        if (item->data(0).toULongLong() == id && item->isVisible()) {
            // The handles keep their size on the screen, so their margin in page pixels shrinks
            // with the zoom: at 200 percent it is half of that at 100.
            const double margin = (ImageViewModel::kHandleSize / 2 + 3) / (view.Model().Zoom() / 100);
            return item->boundingRect().adjusted(margin, margin, -margin, -margin);
        }
    // An empty rectangle makes the caller's comparison fail when no visible item has the id.
    return {};
}

// The test page written as `name` and displayed in a 500 × 400 view.
struct ShownPage {
    // The order of the members matters. The recorder and the view refer to the model, so it is
    // built before them and destroyed after them.
    test::TempDir dir;
    ImageViewModel model;
    Recorder events{model};
    ImageView view{model};
    ShownPage(const std::string& name, FREE_IMAGE_FORMAT format) {
        WritePage(dir / name, format, 1, false);
        // Smaller than the page at 100 percent, so there is something to scroll.
        view.resize(500, 400);
        view.show();
        model.SetImageFile(dir / name);
        model.Display();
    }
};

// Works in viewport coordinates. The stop halfway lets the view see a movement under way before
// the final position.
void Drag(QWidget* viewport, QPoint from, QPoint to) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

}  // namespace

class ImageViewTest : public QObject {
    Q_OBJECT

private slots:
    // Supplies the rows for the test of the same name, which runs once for each. The format
    // travels as an int and is cast back there.
    void showsDarkAsDarkInEveryKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<bool>("inkIsZero");
        QTest::newRow("tif, ink is 1") << "page.tif" << int(FIF_TIFF) << 1 << false;
        QTest::newRow("tif, ink is 0") << "page.tif" << int(FIF_TIFF) << 1 << true;
        QTest::newRow("png, ink is 0") << "page.png" << int(FIF_PNG) << 1 << true;
        QTest::newRow("bmp, ink is 1") << "page.bmp" << int(FIF_BMP) << 1 << false;
        QTest::newRow("gif, 8 bit") << "page.gif" << int(FIF_GIF) << 8 << false;
        QTest::newRow("jpg, 24 bit") << "page.jpg" << int(FIF_JPEG) << 24 << true;
    }

    void showsDarkAsDarkInEveryKind() {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(int, bpp);
        QFETCH(bool, inkIsZero);
        test::TempDir dir;
        WritePage(dir / name.toStdString(), FREE_IMAGE_FORMAT(format), bpp, inkIsZero);
        std::string problem;
        const QImage image = DecodeForDisplay(dir / name.toStdString(), problem);
        QVERIFY2(problem.empty(), problem.c_str());
        QCOMPARE(image.size(), QSize(800, 600));
        // One-bit pages must stay one-bit when decoded, and only those.
        QCOMPARE(image.format() == QImage::Format_Mono, bpp == 1);
        // The ink covers 100 to 139 both ways. The second point mirrors the first from top to
        // bottom, so a page decoded upside down fails on both. Limits of 64 and 192 instead of
        // pure black and white leave room for the losses of JPEG.
        QVERIFY(qGray(image.pixel(120, 120)) < 64);  // ink, counted from the top
        QVERIFY(qGray(image.pixel(120, 480)) > 192);
        QVERIFY(qGray(image.pixel(300, 120)) > 192);
    }

    void drawsSelectsMovesAndResizesWithTheMouse() {
        ShownPage shown("page.tif", FIF_TIFF);
        ImageViewModel& model = shown.model;
        ImageView& view = shown.view;
        Recorder& events = shown.events;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.PageImage().size(), QSize(800, 600));
        // The model must know the size of the viewport, not that of the whole widget with its
        // scroll bars.
        QCOMPARE(model.ViewportSize().width, view.viewport()->width());

        // The group created last takes in the rectangle drawn next, which is why the reports below
        // end in "1".
        model.CreateGroup("1");
        model.SetTool(4);
        QWidget* viewport = view.viewport();
        // The start is the bottom right corner here, so the rectangle has to be put in order: left
        // 50, top 60, 100 wide, 60 high.
        Drag(viewport, {150, 120}, {50, 60});  // drawn up and to the left
        QCOMPARE(model.Annotations().size(), size_t(1));
        const std::uint64_t id = model.Annotations()[0].id;
        QCOMPARE(MarkRect(view, id), QRectF(50, 60, 100, 60));

        model.SetTool(1);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, {300, 300});  // nothing there
        QVERIFY(!model.SelectedGroup());
        // Taken hold of inside the rectangle and away from its corners, so it moves as a whole, to
        // (80, 80).
        Drag(viewport, {100, 90}, {130, 110});  // moved by 30, 20
        QCOMPARE(model.SelectedGroup(), std::optional<std::string>("1"));
        // After the move the corner is at 80 + 100 and 80 + 60. Pulling it by 20 and 10 makes the
        // size 120 by 70.
        Drag(viewport, {180, 140}, {200, 150});  // the bottom-right handle
        QCOMPARE(MarkRect(view, id), QRectF(80, 80, 120, 70));
        model.SelectGroup("1");
        // Drawing gives a report alone; a move and a resize each give a report and then a change.
        // Selecting from code reports button 0, and the click on empty paper leaves no entry.
        QCOMPARE(events.log, (std::vector<std::string>{
                                 "report 1 50,60,100,60 4 1",
                                 "report 1 80,80,100,60 4 1", "changed 4 1",
                                 "report 1 80,80,120,70 4 1", "changed 4 1",
                                 "report 0 80,80,120,70 4 1",
                             }));
    }

    void zoomAndScrollBarsFollowTheModel() {
        ShownPage shown("page.png", FIF_PNG);
        ImageViewModel& model = shown.model;
        ImageView& view = shown.view;
        Recorder& events = shown.events;
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        model.SetZoom(200);
        QCOMPARE(view.transform().m11(), 2.0);
        // The page is 1600 pixels wide at this zoom, and the bar covers what does not fit the
        // viewport.
        QCOMPARE(view.horizontalScrollBar()->maximum(), 1600 - view.viewport()->width());
        // First the bar moves the model, then the model moves both bars: the link has to work both
        // ways.
        view.verticalScrollBar()->setValue(300);
        QCOMPARE(model.ScrollY(), 300.0);
        model.SetScrollOffsets(250, 100);
        QCOMPARE(view.horizontalScrollBar()->value(), 250);
        QCOMPARE(view.verticalScrollBar()->value(), 100);

        // At 200 % and scrolled, a box drawn on the screen lands on the page pixels under it.
        model.SetTool(3);
        Drag(view.viewport(), {50, 60}, {130, 140});
        QCOMPARE(model.Annotations().size(), size_t(1));
        // Screen to page is (50 + 250) / 2 = 150 and (60 + 100) / 2 = 80, with a side of 80 / 2 =
        // 40.
        QCOMPARE(model.Annotations()[0].rect, (ImageRect{150, 80, 40, 40}));
        // The report keeps screen pixels while the annotation holds page pixels. No group was
        // created, so the line ends in a space.
        QCOMPARE(events.log.back(), std::string("report 1 50,60,80,80 3 "));

        model.FitToPage();
        QCOMPARE(view.verticalScrollBar()->maximum(), 0);
        const ImageSize fitted = model.ScaledPageSize();
        const QSize viewport = view.viewport()->size();
        QVERIFY(fitted.width <= viewport.width() && fitted.height <= viewport.height());
        // One side must fill the viewport exactly; otherwise a page shrunk too far would pass as
        // well.
        QVERIFY(fitted.width == viewport.width() || fitted.height == viewport.height());
    }

    void showsAnUnreadableFileAsItsReason() {
        test::TempDir dir;
        // The first bytes look like a TIFF file, but no page follows.
        test::WriteFileText(dir / "scan.tif", "II*\0 these are not the pages you are looking for");
        ImageViewModel model;
        ImageView view(model);
        view.resize(400, 300);
        view.show();
        model.SetImageFile(dir / "scan.tif");
        model.Display();
        // The failure has to show in three places: no picture, a reason in the model, and that
        // reason as visible text in the scene.
        QVERIFY(view.PageImage().isNull());
        QVERIFY(model.ImageProblem().find("scan.tif") != std::string::npos);
        bool shown = false;
        for (QGraphicsItem* item : view.scene()->items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                shown = shown || (text->isVisible() && text->text().contains("scan.tif"));
        QVERIFY(shown);
        view.grab();  // paints without a page
    }

    void savesScreenshotsWhenAsked() {
        const QByteArray folder = qgetenv("TALLYFOX_SCREENSHOT_DIR");
        // QSKIP leaves the test here, so nothing below runs in an ordinary run.
        if (folder.isEmpty()) QSKIP("set TALLYFOX_SCREENSHOT_DIR to save screenshots");
        QByteArray form = qgetenv("TALLYFOX_SCREENSHOT_FORM");
        if (form.isEmpty()) form = "/work/shared/realforms/quexf/quexf_test_blank_p1.tif";
        ImageViewModel model;
        ImageView view(model);
        view.resize(1200, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.SetImageFile(form.toStdString());
        model.Display();
        QVERIFY2(model.ImageProblem().empty(), model.ImageProblem().c_str());
        // On the form's own check boxes, two rows of three, in both styles.
        const int boxes[][5] = {{3, 1553, 673, 66, 66}, {4, 1731, 671, 66, 66}, {4, 1908, 670, 66, 66},
                                {4, 1553, 778, 66, 66}, {3, 1731, 777, 66, 66}, {4, 1908, 776, 66, 66}};
        int n = 0;
        for (const auto& b : boxes) {
            model.SetTool(b[0]);
            // A group of its own for each box, "1" to "6", so that the selection below picks out
            // the fifth.
            model.CreateGroup(std::to_string(++n));
            model.DrawRectangle(b[1], b[2], b[3], b[4]);
        }
        model.SetTool(1);
        model.SelectGroup("5");
        model.SetZoom(100);
        // Brings the boxes into the picture: the first one, at (1553, 673), appears at (253, 223).
        model.SetScrollOffsets(1300, 450);
        QVERIFY(view.grab().save(QString::fromUtf8(folder) + "/view-100.png"));
        model.FitToPage();
        QVERIFY(view.grab().save(QString::fromUtf8(folder) + "/view-fit.png"));
    }
};

QTEST_MAIN(ImageViewTest)
#include "image_view_test.moc"
