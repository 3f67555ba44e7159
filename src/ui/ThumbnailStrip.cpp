// Renders the thumbnail strip model. The pages are decoded (ThumbnailPictures) when the file or the
// number of pages changes (each build of the thumbnail file is a new file), greyscaled and reduced
// there, so the strip keeps only small pictures.
#include "ui/ThumbnailStrip.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

#include "imaging/ScreenImage.h"

namespace tallyfox {

// The result has one entry per picture in the order ThumbnailPictures gives them, and a picture
// without pixels adds a null image instead of being skipped. Reload relies on this, because it
// takes page n from pages[n - 1].
std::vector<QImage> DecodeThumbnailPages(const std::filesystem::path& file, int width, int height) {
    std::vector<QImage> pages;
    for (const GreyPicture& picture : ThumbnailPictures(file, width, height)) {
        QImage image;
        if (!picture.Pixels.empty()) {
            image = QImage(picture.Width, picture.Height, QImage::Format_Grayscale8);
            const auto rowBytes = static_cast<size_t>(picture.Width);
            // Rows are copied one by one because QImage pads each scan line to a multiple of four
            // bytes while Pixels is packed: at a width of 90 a scan line takes 92 bytes.
            for (int y = 0; y < picture.Height; ++y)
                std::memcpy(image.scanLine(y), &picture.Pixels[static_cast<size_t>(y) * rowBytes], rowBytes);
        }
        pages.push_back(image);
    }
    return pages;
}

ThumbnailStrip::ThumbnailStrip(ThumbnailStripModel& model, QWidget* parent) : QListWidget(parent), model_(model) {
    setObjectName("ImgThumbnail1");
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setSpacing(4);
    setTextElideMode(Qt::ElideMiddle);
    // Ends in OnModelChanged, so the strip already shows the model's present state before the
    // change callback is set.
    SetThumbnailSize(90, 150);

    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!syncing_) emit thumbnailClicked(row(item) + 1);
    });
    connect(this, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) { emit thumbnailHovered(row(item) + 1); });
    // The mouse is over the viewport but on no item, which is reported as thumbnail 0.
    connect(this, &QListWidget::viewportEntered, this, [this] { emit thumbnailHovered(0); });
    model_.SetOnChanged([this] { OnModelChanged(); });
}

void ThumbnailStrip::SetThumbnailSize(double width, double height) {
    // Adding 0.5 before the cast rounds to the nearest pixel: 90.6 becomes 91.
    thumbnail_ = QSize(static_cast<int>(width + 0.5), static_cast<int>(height + 0.5));
    setIconSize(thumbnail_);
    setGridSize(QSize(thumbnail_.width() + 24, thumbnail_.height() + fontMetrics().height() + 12));
    // Tiles are painted at a fixed size, so the count is made to differ from the model's, which
    // forces a Reload although the file is the same.
    shownCount_ = -1;
    OnModelChanged();
}

void ThumbnailStrip::Reload() {
    clear();
    shownFile_ = model_.Image();
    // File, count and time are stored before decoding, so a file that yields no pages is not
    // decoded again at each model change.
    shownCount_ = model_.Count();
    std::error_code error;
    // With an error code a missing file gives a fixed minimum time instead of throwing, and
    // OnModelChanged compares against the same value.
    shownTime_ = std::filesystem::last_write_time(shownFile_, error);
    if (shownCount_ <= 0) return;
    const std::vector<QImage> pages = DecodeThumbnailPages(shownFile_, thumbnail_.width(), thumbnail_.height());
    // The model's count decides the number of tiles: with a count of 5 and 3 decoded pages, tiles
    // 4 and 5 are empty frames, and item n - 1 still belongs to thumbnail n.
    for (int n = 1; n <= shownCount_; ++n) {
        QPixmap tile(thumbnail_);
        tile.fill(palette().color(QPalette::Base));
        QPainter painter(&tile);
        const QImage* page = n <= static_cast<int>(pages.size()) && !pages[n - 1].isNull() ? &pages[n - 1] : nullptr;
        if (page) {
            // Centres the page: one of 90 × 120 in a tile of 90 × 150 starts at (0, 15).
            const QPoint at((thumbnail_.width() - page->width()) / 2, (thumbnail_.height() - page->height()) / 2);
            painter.drawImage(at, *page);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(QRect(at, page->size()).adjusted(0, 0, -1, -1));
        } else {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(tile.rect().adjusted(0, 0, -1, -1));
        }
        // Painting must end before QIcon takes its copy of the tile.
        painter.end();
        // Passing the strip as parent appends the item and hands over ownership, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(QIcon(tile), QString::fromStdString(model_.Caption(n)), this);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
}

void ThumbnailStrip::OnModelChanged() {
    syncing_ = true;
    std::error_code error;
    // The write time catches a thumbnail file rebuilt under the same path with the same number of
    // pages.
    if (model_.Image() != shownFile_ || model_.Count() != shownCount_ ||
        std::filesystem::last_write_time(model_.Image(), error) != shownTime_)
        Reload();
    for (int n = 1; n <= count(); ++n) {
        // The caption is the profile's name; one too long for the tile is cut in the middle and
        // shown whole as the tile's tool tip.
        const QString caption = QString::fromStdString(model_.Caption(n));
        item(n - 1)->setText(caption);
        item(n - 1)->setToolTip(caption);
    }
    clearSelection();
    // Selected counts from 1, so 0 leaves no tile selected.
    if (QListWidgetItem* selected = model_.Selected() > 0 ? item(model_.Selected() - 1) : nullptr) {
        setCurrentItem(selected);
        selected->setSelected(true);
    }
    setToolTip(QString::fromStdString(model_.ToolTip()));
    syncing_ = false;
}

}  // namespace tallyfox
