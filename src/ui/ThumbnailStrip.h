#pragma once
// ImgThumbnail1 on the screen: the pages of the thumbnail file as a column of small pictures, each
// with its caption (the profile's name), the model's selection and tool tip. Clicks and the thumbnail
// under the mouse are handed on as thumbnail numbers counted from 1 (0: none); the model decides.
#include <QListWidget>

#include <filesystem>
#include <vector>

#include "controls/ThumbnailStripModel.h"

namespace tallyfox {

// The pages of a multi-page image file, each reduced to fit `width` × `height` pixels. Pages that
// cannot be read come back as null images; a file that cannot be opened gives none.
std::vector<QImage> DecodeThumbnailPages(const std::filesystem::path& file, int width, int height);

class ThumbnailStrip : public QListWidget {
    Q_OBJECT
public:
    explicit ThumbnailStrip(ThumbnailStripModel& model, QWidget* parent = nullptr);

    // The size of one thumbnail in pixels (the caption goes below it).
    void SetThumbnailSize(double width, double height);

signals:
    void thumbnailClicked(int number);
    void thumbnailHovered(int number);

private:
    void OnModelChanged();
    void Reload();

    ThumbnailStripModel& model_;
    QSize thumbnail_{90, 150};
    std::filesystem::path shownFile_;
    int shownCount_ = -1;
    std::filesystem::file_time_type shownTime_{};
    bool syncing_ = false;
};

}  // namespace tallyfox
