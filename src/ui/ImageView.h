#pragma once
// ImgEdit1 on the screen: a QGraphicsView that paints an ImageViewModel (the page as one item,
// one rectangle item per annotation, all in image pixels, the zoom as the view's transform and
// the scroll offsets as its scroll bars) and hands every pointer action to the model, which
// decides what it means. The page is decoded with FreeImage once per image and kept as a pixmap;
// below 100 % a smoothly reduced copy at the current zoom is made once, on the first paint at
// that zoom, so scrolling a 300 dpi page never converts pixels. Ctrl with the mouse wheel zooms
// in or out by the Zoom In / Zoom Out steps about the point under the pointer.
#include <QGraphicsView>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "controls/ImageViewModel.h"

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace tallyfox {

class PageItem;
class MarkItem;

// Decodes an image file for the screen: a one-bit page as Format_Mono with its own palette (so
// dark shows dark whichever bit value is ink), anything else as 32-bit ARGB. Returns a null image
// and sets `problem` when the file cannot be shown.
QImage DecodeForDisplay(const std::filesystem::path& file, std::string& problem);

class ImageView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ImageView(ImageViewModel& model, QWidget* parent = nullptr);
    ~ImageView() override;

    ImageViewModel& Model() { return model_; }
    // The page as decoded for display; null while nothing is shown.
    const QImage& PageImage() const { return page_; }

signals:
    // The model's zoom changed (percent), or a page was shown or the display cleared.
    void zoomChanged(double percent);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnModelChanged(const DisplayChange& change);
    void ShowImage();
    void ApplyZoom();
    void ApplyScroll();
    void SyncMarks();
    void OnScrollBarMoved();
    void UpdateCursor(QPointF at);

    ImageViewModel& model_;
    QGraphicsScene* scene_;
    PageItem* pageItem_;
    QGraphicsRectItem* draftItem_;
    QGraphicsSimpleTextItem* problemItem_;
    std::map<std::uint64_t, MarkItem*> marks_;
    QImage page_;
    std::uint64_t decodedSerial_ = 0;
    bool syncingScroll_ = false;
    int wheelAngle_ = 0;  // Ctrl+wheel rotation not yet turned into a zoom step (1/8 degree)
};

}  // namespace tallyfox
