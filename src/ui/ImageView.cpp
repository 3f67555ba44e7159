// The image view widget: decoding the page for the screen, the page and rectangle items, and the
// wiring between the model's change notices, the view's transform and scroll bars, and pointer
// input. Rectangles are drawn with cosmetic pens so their lines keep one width at every zoom:
// style 3 (profile boxes, checked marks) solid blue, style 4 (unchecked marks) dashed orange;
// the selected group is filled lightly, drawn thicker and carries eight resize handles.
#include "ui/ImageView.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <cmath>
#include <cstring>

#include "controls/ZoomSteps.h"
#include "imaging/ScreenImage.h"

namespace tallyfox {

// Returns a null image on failure, with the reason in `problem`; ShowImage passes that text on to
// the model.
QImage DecodeForDisplay(const std::filesystem::path& file, std::string& problem) {
    const ScreenImage shown = ScreenImage::Decode(file, problem);
    if (!shown) return {};
    const int width = shown.Width();
    const int height = shown.Height();
    const bool bilevel = shown.OneBit();
    // One-bit pages stay one bit deep: 2480 x 3508 pixels take about 1.1 MB this way, against
    // about 34.8 MB at four bytes a pixel.
    QImage image(width, height, bilevel ? QImage::Format_Mono : QImage::Format_ARGB32);
    // QImage comes back null when its memory cannot be had, and the row copy below must not run
    // then.
    if (image.isNull()) {
        problem = "The image file " + file.filename().string() + " is too large to be shown.";
        return {};
    }
    if (bilevel) {
        // The colours are made opaque by setting the alpha byte; a colour table entry with alpha 0
        // would be transparent.
        QRgb zero = 0xFF000000u | shown.ZeroColour(), one = 0xFF000000u | shown.OneColour();
        // A palette that does not tell the two values apart says nothing: bit 1 is ink then.
        if (qGray(zero) == qGray(one)) zero = qRgb(255, 255, 255), one = qRgb(0, 0, 0);
        image.setColorTable({zero, one});
    }
    // Both layouts put the leftmost pixel first (the most significant bit for one-bit rows,
    // B G R A bytes for 32-bit ones).
    for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), shown.Row(y), shown.RowBytes());
    return image;
}

// The page: the full pixmap at 100 % and above (nearest pixels, crisp when enlarged), and below
// that a copy reduced by area averaging to the painter's scale, made once per scale.
class PageItem : public QGraphicsItem {
public:
    // Without this flag Qt passes the whole bounding rectangle as exposedRect, and a small repaint
    // would draw the entire page.
    PageItem() { setFlag(ItemUsesExtendedStyleOption); }

    void SetImage(const QImage& image) {
        // Must come before image_ changes, because boundingRect is computed from it and the scene
        // needs the old area to repaint.
        prepareGeometryChange();
        image_ = image;
        full_ = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
        reduced_ = QPixmap();
        // Zero marks the reduced copy as absent, so the next paint below 100 % makes a new one
        // even when the scale has not changed.
        reducedScale_ = 0;
    }

    // One scene unit is one image pixel, which lets the marks use their image coordinates
    // directly.
    QRectF boundingRect() const override { return QRectF(0, 0, image_.width(), image_.height()); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        if (full_.isNull()) return;
        const QRectF exposed = option->exposedRect & boundingRect();
        const double scale = painter->worldTransform().m11();
        // The small tolerance keeps a scale that rounding left just under 1 on the full pixmap.
        if (scale >= 0.999) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter->drawPixmap(exposed, full_, exposed);
            return;
        }
        if (std::abs(scale - reducedScale_) > 1e-9) Reduce(scale);
        // The reduced size is rounded to whole pixels, so the true ratio is used instead of the
        // scale: a width of 1001 at 0.5 gives 501 pixels and a factor of about 0.5005.
        const double fx = double(reduced_.width()) / image_.width();
        const double fy = double(reduced_.height()) / image_.height();
        painter->drawPixmap(exposed, reduced_,
                            QRectF(exposed.x() * fx, exposed.y() * fy, exposed.width() * fx, exposed.height() * fy));
    }

private:
    void Reduce(double scale) {
        // At least one pixel is kept each way: 3 pixels at 0.1 would round to 0, and an empty size
        // gives a null image.
        const QSize size(std::max(1, int(std::lround(image_.width() * scale))),
                         std::max(1, int(std::lround(image_.height() * scale))));
        // Averaging needs shades between the two colours, which a one-bit image cannot hold. Grey
        // takes one byte a pixel, enough for a black-and-white page.
        const QImage source = image_.format() == QImage::Format_Mono
                                  ? image_.convertToFormat(QImage::Format_Grayscale8)
                                  : image_;
        reduced_ = QPixmap::fromImage(source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        reducedScale_ = scale;
    }

    QImage image_;
    QPixmap full_;
    QPixmap reduced_;
    double reducedScale_ = 0;
};

namespace {

// Checked marks blue and solid, unchecked ones orange and dashed; marks in doubt magenta, solid
// or dashed as their mark.
QColor StyleColour(int style) {
    switch (style) {
        case ImageViewModel::kUncheckedStyle: return QColor(235, 110, 0);
        case ImageViewModel::kUnsureCheckedStyle:
        case ImageViewModel::kUnsureUncheckedStyle: return QColor(200, 0, 170);
        default: return QColor(20, 90, 230);
    }
}

QPen StylePen(int style, double width) {
    const bool dashed = style == ImageViewModel::kUncheckedStyle || style == ImageViewModel::kUnsureUncheckedStyle;
    const bool unsure = style == ImageViewModel::kUnsureCheckedStyle || style == ImageViewModel::kUnsureUncheckedStyle;
    // Marks in doubt get a line half as wide again, so the usual 2 becomes 3 and a selected 3
    // becomes 4.5.
    QPen pen(StyleColour(style), unsure ? width * 1.5 : width, dashed ? Qt::DashLine : Qt::SolidLine);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

}  // namespace

// One rectangle annotation in image pixels.
class MarkItem : public QGraphicsItem {
public:
    void Set(const ImageRect& rect, int style, bool selected, double viewScale) {
        const QRectF r(rect.left, rect.top, rect.width, rect.height);
        // SyncMarks calls this for all marks on any annotation change; leaving early spares the
        // unchanged ones a repaint. The view scale is compared too, since the margin and handles
        // depend on it.
        if (r == rect_ && style == style_ && selected == selected_ && viewScale == viewScale_) return;
        prepareGeometryChange();
        rect_ = r;
        style_ = style;
        selected_ = selected;
        viewScale_ = viewScale;
    }

    QRectF boundingRect() const override {
        // Handles and thick lines reach beyond the rectangle, and anything painted outside the
        // bounds would leave traces when the mark moves. The margin is meant in screen pixels, so
        // it is divided by the scale: 3 pixels at 50 % are 6 image pixels.
        const double margin = (ImageViewModel::kHandleSize / 2 + 3) / viewScale_;
        return rect_.adjusted(-margin, -margin, margin, margin);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(StylePen(style_, selected_ ? 3 : 2));
        QColor fill = StyleColour(style_);
        fill.setAlpha(selected_ ? 60 : 0);
        painter->setBrush(selected_ ? QBrush(fill) : Qt::NoBrush);
        painter->drawRect(rect_);
        if (!selected_) return;
        // Handles at the corners and edge middles, a fixed number of screen pixels wide.
        const double width = rect_.width() * viewScale_, height = rect_.height() * viewScale_;
        // HandleSide is given the size on the screen, and its answer is turned back into image
        // pixels for drawing.
        const double side = ImageViewModel::HandleSide(width, height) / viewScale_;
        const bool edges = ImageViewModel::HasEdgeHandles(width, height);
        QPen outline(Qt::black, 1);
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::white);
        for (double fx : {0.0, 0.5, 1.0})
            for (double fy : {0.0, 0.5, 1.0}) {
                // Corners pass untouched, the centre (0.5, 0.5) is dropped, and edge middles need
                // `edges`. That makes eight handles, or four when the mark is too small for the
                // middle ones.
                if ((fx == 0.5 || fy == 0.5) && (!edges || fx == fy)) continue;
                const QPointF at(rect_.left() + fx * rect_.width(), rect_.top() + fy * rect_.height());
                painter->drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
            }
    }

private:
    QRectF rect_;
    int style_ = ImageViewModel::kBoxStyle;
    bool selected_ = false;
    double viewScale_ = 1;
};

ImageView::ImageView(ImageViewModel& model, QWidget* parent)
    : QGraphicsView(parent), model_(model), scene_(new QGraphicsScene(this)) {
    setScene(scene_);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The model decides the scroll position after a zoom or resize; with an anchor set, Qt would
    // move the scroll bars by itself as well.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // Bars that came and went with the zoom would change the viewport's size, and with it the size
    // reported to the model.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The painter is not restored between items, so a paint method must set the pen, brush and
    // hints it relies on.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setBackgroundBrush(QColor(96, 96, 96));
    // Moves without a button held are needed for UpdateCursor to show what lies under the pointer.
    setMouseTracking(true);
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);  // items move often; there are few

    pageItem_ = new PageItem;
    scene_->addItem(pageItem_);
    draftItem_ = scene_->addRect(QRectF());
    draftItem_->setZValue(2);
    draftItem_->hide();
    problemItem_ = scene_->addSimpleText(QString());
    problemItem_->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    problemItem_->setBrush(Qt::white);
    problemItem_->setPos(8, 8);
    problemItem_->setZValue(3);

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ImageView::OnScrollBarMoved);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ImageView::OnScrollBarMoved);
    model_.onDisplayChanged = [this](const DisplayChange& change) { OnModelChanged(change); };
    // Brings the widget in line with whatever the model already holds, as no notice will come for
    // changes made before the view existed.
    OnModelChanged({.image = true, .zoom = true, .scroll = true, .annotations = true});
}

// The callback holds this view's address, so the model, which must outlive the view, has to let go
// of it here.
ImageView::~ImageView() { model_.onDisplayChanged = nullptr; }

// The order matters: the page sets the scene's size and the zoom its scale, and together they fix
// the scroll bars' ranges. Scrolling comes last, since a value applied before that could be cut to
// the old range.
void ImageView::OnModelChanged(const DisplayChange& change) {
    if (change.image) ShowImage();
    if (change.zoom) ApplyZoom();
    if (change.annotations) SyncMarks();
    if (change.scroll || change.zoom) ApplyScroll();
    if (change.zoom || change.image) emit zoomChanged(model_.Zoom());
}

void ImageView::ShowImage() {
    if (model_.Displayed() && model_.ImageSerial() != decodedSerial_) {
        // Stored before decoding because SetImageProblem leads back into this method; with the old
        // serial still in place, the nested call would decode the same failing file again.
        decodedSerial_ = model_.ImageSerial();
        std::string problem;
        page_ = model_.ImageFile().empty() || !model_.ImageProblem().empty()
                    ? QImage()
                    : DecodeForDisplay(model_.ImageFile(), problem);
        pageItem_->SetImage(page_);
        if (!problem.empty()) model_.SetImageProblem(problem);  // comes back here with the text
    }
    const bool shown = model_.Displayed() && !page_.isNull();
    pageItem_->setVisible(shown);
    // A fixed scene rectangle keeps marks outside the page from widening the scroll range; one
    // unit leaves nothing to scroll when no page is shown.
    setSceneRect(shown ? pageItem_->boundingRect() : QRectF(0, 0, 1, 1));
    const bool troubled = model_.Displayed() && !model_.ImageProblem().empty();
    problemItem_->setText(troubled ? QString::fromStdString(model_.ImageProblem()) : QString());
    problemItem_->setVisible(troubled);
}

void ImageView::ApplyZoom() {
    const double scale = model_.Zoom() / 100.0;
    setTransform(QTransform::fromScale(scale, scale));
}

// syncingScroll_ breaks the circle between bars and model: setValue raises valueChanged, and
// SetScrollOffsets may raise a change notice, and both handlers return at once while it is set. A
// bar cuts values to its range, so asking for 900 with a maximum of 850 sends 850 back to the
// model.
void ImageView::ApplyScroll() {
    if (syncingScroll_) return;
    syncingScroll_ = true;
    horizontalScrollBar()->setValue(int(model_.ScrollX()));
    verticalScrollBar()->setValue(int(model_.ScrollY()));
    // Where the bars' own range ended elsewhere, the bars are what the user sees.
    if (horizontalScrollBar()->value() != model_.ScrollX() || verticalScrollBar()->value() != model_.ScrollY())
        model_.SetScrollOffsets(horizontalScrollBar()->value(), verticalScrollBar()->value());
    syncingScroll_ = false;
}

void ImageView::OnScrollBarMoved() {
    if (syncingScroll_) return;
    syncingScroll_ = true;
    model_.SetScrollOffsets(horizontalScrollBar()->value(), verticalScrollBar()->value());
    syncingScroll_ = false;
}

// Matches items to annotations by id, which must be unique. Items still wanted move from marks_ to
// `kept`, and what remains in marks_ has lost its annotation: with items 1, 2, 3 and annotations
// 2, 3, 4, items 2 and 3 are reused, 4 is made and 1 is deleted.
void ImageView::SyncMarks() {
    const double scale = model_.Zoom() / 100.0;
    const bool shown = model_.Displayed();
    std::map<std::uint64_t, MarkItem*> kept;
    for (const Annotation& a : model_.Annotations()) {
        auto found = marks_.find(a.id);
        MarkItem* item = nullptr;
        if (found != marks_.end()) {
            item = found->second;
            marks_.erase(found);
        } else {
            item = new MarkItem;
            item->setData(0, QVariant::fromValue<qulonglong>(a.id));
            item->setZValue(1);
            scene_->addItem(item);
        }
        item->Set(a.rect, a.style, model_.IsSelected(a), scale);
        item->setVisible(shown);
        kept.emplace(a.id, item);
    }
    // Deleting a graphics item also takes it out of its scene.
    for (auto& [id, item] : marks_) delete item;
    marks_ = std::move(kept);

    if (const auto& draft = model_.DraftRectangle()) {
        draftItem_->setPen(StylePen(model_.Style(), 1));
        draftItem_->setRect(QRectF(draft->left, draft->top, draft->width, draft->height));
        draftItem_->show();
    } else {
        draftItem_->hide();
    }
}

namespace {

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    // The codes are separate bits and add up: Shift with Ctrl gives 3, and all three keys give 7.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// The position is in viewport pixels, not scene units; turning it into image coordinates is left
// to the model.
ViewPoint At(const QMouseEvent* event) { return {event->position().x(), event->position().y()}; }

}  // namespace

void ImageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // A part-step left from earlier zooming is dropped, so it does not count towards the next
        // Ctrl+wheel turn.
        wheelAngle_ = 0;
        QGraphicsView::wheelEvent(event);
        return;
    }
    event->accept();
    if (!model_.Displayed()) return;
    // One notch is 120; a touchpad sends smaller steps, which add up to one.
    wheelAngle_ += event->angleDelta().y();
    const ViewPoint anchor{event->position().x(), event->position().y()};
    // Whole steps are used up and the rest is kept: an angle of 300 zooms twice and leaves 60, so
    // another 60 completes a third step. The zoom is read anew for each step, as the previous one
    // has changed it.
    for (; wheelAngle_ >= 120; wheelAngle_ -= 120)
        model_.ZoomAbout(ZoomInStep(static_cast<int>(std::lround(model_.Zoom()))), anchor);
    for (; wheelAngle_ <= -120; wheelAngle_ += 120)
        model_.ZoomAbout(ZoomOutStep(static_cast<int>(std::lround(model_.Zoom()))), anchor);
}

// The base class is not called in the mouse handlers, so the scene's own selecting and dragging
// stay out of the way and the model alone interprets the pointer.
void ImageView::mousePressEvent(QMouseEvent* event) {
    model_.PointerPress(At(event), ButtonCode(event->button()), ShiftCode(event->modifiers()));
    event->accept();
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    // The model moves first, so the cursor is chosen from where the mark is after the drag.
    model_.PointerMove(At(event));
    UpdateCursor(event->position());
    event->accept();
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    model_.PointerRelease(At(event), ButtonCode(event->button()), ShiftCode(event->modifiers()));
    event->accept();
}

// Qt sends this in place of the second press, so the model gets no PointerPress for it, though a
// release still follows.
void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    model_.PointerDoubleClick(At(event));
    event->accept();
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    model_.SetViewportSize(viewport()->width(), viewport()->height());
}

void ImageView::UpdateCursor(QPointF at) {
    if (model_.Tool() != ImageViewModel::kPointerTool) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    const PointerTarget target = model_.TargetAt({at.x(), at.y()});
    // Handles are numbered clockwise from the top left, so opposite ones, such as 0 and 4, share a
    // cursor. The handle number indexes this table directly and must lie between 0 and 7.
    static const Qt::CursorShape kHandleCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                      Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                      Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    switch (target.kind) {
    case PointerTarget::Kind::Handle: viewport()->setCursor(kHandleCursors[target.handle]); break;
    case PointerTarget::Kind::Body: viewport()->setCursor(Qt::SizeAllCursor); break;
    case PointerTarget::Kind::Nothing: viewport()->unsetCursor(); break;
    }
}

}  // namespace tallyfox
