// The image view's state and its pointer gestures. Rectangles live in image pixels so that zooming
// and scrolling never touch them; every conversion to or from the view goes through the two
// functions at the top. Events are raised only after the model is consistent again, so a handler
// may call back into the model (delete and redraw a group, switch the tool) safely.
#include "controls/ImageViewModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/Numbers.h"

namespace tallyfox {

// At zoom 200 and scrollX 50, view x 30 becomes (30 + 50) × 100 ÷ 200 = image x 40. The zoom is a
// divisor, so it must never be 0; kMinZoom sees to that.
ViewPoint ViewToImage(ViewPoint view, const ViewTransform& t) {
    return {(view.x + t.scrollX) * 100.0 / t.zoom, (view.y + t.scrollY) * 100.0 / t.zoom};
}

// The inverse of ViewToImage: image x 40 at zoom 200 and scrollX 50 gives 80 − 50 = view x 30. A
// point scrolled out to the left or above comes out negative.
ViewPoint ImageToView(ViewPoint image, const ViewTransform& t) {
    return {image.x * t.zoom / 100.0 - t.scrollX, image.y * t.zoom / 100.0 - t.scrollY};
}

ImageViewModel::ImageViewModel(Probe probe) : probe_(std::move(probe)) {}

// ---- image and display ----------------------------------------------------------------------

void ImageViewModel::SetImageFile(const std::filesystem::path& file) { TakeImageFile(file, nullptr); }

void ImageViewModel::SetImageFile(const std::filesystem::path& file, ImageSize size) { TakeImageFile(file, &size); }

// Everything belonging to the old file is reset before the single notice at the end, so a renderer
// never sees old rectangles over a new page. The zoom is kept, and the view stays undisplayed
// until Display() is called.
void ImageViewModel::TakeImageFile(const std::filesystem::path& file, const ImageSize* known) {
    ClearAnnotations();
    file_ = file;
    ++imageSerial_;
    size_ = {};
    problem_.clear();
    displayed_ = false;
    if (known) {
        size_ = *known;
    } else if (!file.empty()) {
        // On failure the size stays 0 × 0, which the fitting operations and the double-click test
        // take as no image. The probe is handed problem_ to write its reason into.
        if (auto size = probe_(file, problem_)) size_ = *size;
    }
    scrollX_ = scrollY_ = 0;
    Notify({.image = true, .zoom = true, .scroll = true, .annotations = true});
}

void ImageViewModel::SetImageProblem(const std::string& problem) {
    problem_ = problem;
    Notify({.image = true});
}

void ImageViewModel::Display() {
    displayed_ = true;
    Notify({.image = true, .annotations = true});
}

// File, size, zoom and scroll offsets are kept, so a later Display() shows the same image again,
// without its annotations.
void ImageViewModel::ClearDisplay() {
    displayed_ = false;
    ClearAnnotations();
    Notify({.image = true, .annotations = true});
}

// Sends no notice; the callers do that once their own changes are made. The gesture and the draft
// go together, because PointerRelease reads the draft whenever the gesture is Draw. nextId_ runs
// on, so an id is not reused after a new file.
void ImageViewModel::ClearAnnotations() {
    groups_.clear();
    annotations_.clear();
    current_.reset();
    selected_.reset();
    gesture_ = Gesture::None;
    draft_.reset();
}

// ---- zoom and scrolling ---------------------------------------------------------------------

void ImageViewModel::SetZoom(double percent) {
    // std::clamp passes NaN through unchanged, and it would then spread into the zoom and both
    // offsets.
    if (std::isnan(percent)) return;
    const double zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    // Keep the image point under the middle of the viewport in place.
    const ViewPoint middle = ViewToImage({viewport_.width / 2.0, viewport_.height / 2.0}, Transform());
    // With a viewport 800 wide, zoom 100 and scrollX 100, the middle shows image x 500. At zoom
    // 200 that point lies at 1000 on the scaled page, so the new offset is 1000 − 400 = 600.
    SetZoomAndScroll(zoom, middle.x * zoom / 100.0 - viewport_.width / 2.0,
                     middle.y * zoom / 100.0 - viewport_.height / 2.0);
}

void ImageViewModel::ZoomAbout(double percent, ViewPoint anchor) {
    if (std::isnan(percent) || std::isnan(anchor.x) || std::isnan(anchor.y)) return;
    const double zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    const ViewPoint at = ViewToImage(anchor, Transform());
    // The same sum as in SetZoom with the anchor in place of the middle. Near the page's edges
    // ClampScroll may still shift the point, since the offsets cannot leave the page.
    SetZoomAndScroll(zoom, at.x * zoom / 100.0 - anchor.x, at.y * zoom / 100.0 - anchor.y);
}

void ImageViewModel::FitToPage() {
    if (size_.width <= 0 || size_.height <= 0 || viewport_.width <= 0 || viewport_.height <= 0) return;
    // The smaller ratio lets both sides fit: a 2000 × 3000 page in a 1000 × 900 viewport gives
    // min(0.5, 0.3), so zoom 30 and 600 × 900 on the screen.
    const double zoom = 100.0 * std::min(double(viewport_.width) / size_.width,
                                         double(viewport_.height) / size_.height);
    SetZoomAndScroll(std::clamp(zoom, kMinZoom, kMaxZoom), 0, 0);
}

void ImageViewModel::FitToWidth() {
    if (size_.width <= 0 || viewport_.width <= 0) return;
    // The height plays no part, so a long page may run below the viewport; the view starts again
    // at its top-left corner.
    const double zoom = 100.0 * viewport_.width / size_.width;
    SetZoomAndScroll(std::clamp(zoom, kMinZoom, kMaxZoom), 0, 0);
}

// Expects a percentage already within kMinZoom..kMaxZoom. The zoom is stored before ClampScroll
// runs because the scroll limits are worked out from it.
void ImageViewModel::SetZoomAndScroll(double percent, double scrollX, double scrollY) {
    zoom_ = percent;
    scrollX_ = scrollX;
    scrollY_ = scrollY;
    ClampScroll();
    Notify({.zoom = true, .scroll = true, .annotations = true});
}

ImageSize ImageViewModel::ScaledPageSize() const {
    return {static_cast<int>(std::nearbyint(size_.width * zoom_ / 100.0)),
            static_cast<int>(std::nearbyint(size_.height * zoom_ / 100.0))};
}

// A larger viewport lowers the highest allowed offset, so the old offsets are clamped again. The
// zoom does not follow the new size; a fitted page has to be fitted again by the caller.
void ImageViewModel::SetViewportSize(int width, int height) {
    viewport_ = {std::max(width, 0), std::max(height, 0)};
    ClampScroll();
    Notify({.scroll = true});
}

void ImageViewModel::SetScrollOffsets(double horizontal, double vertical) {
    if (std::isnan(horizontal) || std::isnan(vertical)) return;
    scrollX_ = horizontal;
    scrollY_ = vertical;
    ClampScroll();
    Notify({.scroll = true});
}

// Relies on zoom_, size_ and viewport_ being up to date, so it runs after each change to them that
// keeps the offsets. A page 1001 pixels wide at zoom 50 measures 500.5; in a viewport of 400 the
// highest offset is floor(100.5) = 100.
void ImageViewModel::ClampScroll() {
    // Whole screen pixels, as scroll bars count them; the last position shows the page's far edge.
    const double maxX = std::max(0.0, std::floor(size_.width * zoom_ / 100.0 - viewport_.width));
    // The outer max gives 0 for a page smaller than the viewport; std::clamp needs an upper limit
    // that is not below the lower one.
    const double maxY = std::max(0.0, std::floor(size_.height * zoom_ / 100.0 - viewport_.height));
    scrollX_ = std::clamp(std::nearbyint(scrollX_), 0.0, maxX);
    scrollY_ = std::clamp(std::nearbyint(scrollY_), 0.0, maxY);
}

// ---- groups and annotations -----------------------------------------------------------------

void ImageViewModel::CreateGroup(const std::string& name) {
    // Names in groups_ stay unique, so DeleteGroup has one entry to remove. No notice is sent, as
    // a new or newly current group changes nothing on the screen.
    if (std::find(groups_.begin(), groups_.end(), name) == groups_.end()) groups_.push_back(name);
    current_ = name;
}

bool ImageViewModel::SetCurrentGroup(const std::string& name) {
    if (std::find(groups_.begin(), groups_.end(), name) == groups_.end()) return false;
    current_ = name;
    return true;
}

void ImageViewModel::DeleteGroup(const std::string& name) {
    const auto group = std::find(groups_.begin(), groups_.end(), name);
    if (group == groups_.end()) return;
    groups_.erase(group);
    std::erase_if(annotations_, [&](const Annotation& a) { return a.group == name; });
    // current_ and selected_ may name only groups that exist. With current_ empty, the next
    // rectangle drawn goes to the group "".
    if (current_ == name) current_.reset();
    if (selected_ == name) selected_.reset();
    Notify({.annotations = true});
}

void ImageViewModel::SelectGroup(const std::string& name) {
    if (std::find(groups_.begin(), groups_.end(), name) == groups_.end()) {
        selected_.reset();
        Notify({.annotations = true});
        return;
    }
    // A group without rectangles can be selected too; it just produces no report.
    selected_ = name;
    Notify({.annotations = true});
    // The search follows the notice, whose handler may have changed the annotations. Only the
    // rectangle drawn first is reported, with button 0 to mark a selection by name.
    const auto first = std::find_if(annotations_.begin(), annotations_.end(),
                                    [&](const Annotation& a) { return a.group == name; });
    if (first != annotations_.end()) Report(ReportOf(*first, 0, 0));
}

// Builds the smallest rectangle around all of the group's rectangles, then scrolls only if some
// part of it is outside the viewport.
void ImageViewModel::ScrollToGroup(const std::string& name) {
    std::optional<ImageRect> area;
    for (const Annotation& a : annotations_) {
        if (a.group != name) continue;
        if (!area) {
            area = a.rect;
            continue;
        }
        // The new left and top are taken first because the new width and height are measured from
        // them, while Right() and Bottom() still have to come from the old area.
        const double left = std::min(area->left, a.rect.left), top = std::min(area->top, a.rect.top);
        area = ImageRect{left, top, std::max(area->Right(), a.rect.Right()) - left,
                         std::max(area->Bottom(), a.rect.Bottom()) - top};
    }
    if (!area || viewport_.width <= 0 || viewport_.height <= 0) return;
    const ViewPoint topLeft = ImageToView({area->left, area->top}, Transform());
    const ViewPoint bottomRight = ImageToView({area->Right(), area->Bottom()}, Transform());
    if (topLeft.x >= 0 && topLeft.y >= 0 && bottomRight.x <= viewport_.width && bottomRight.y <= viewport_.height)
        return;
    // The middle is measured on the scaled page, without the scroll offset. An area from 400 to
    // 600 at zoom 200 has its middle at 1000, so a viewport 600 wide scrolls to 700, as far as the
    // clamping allows. An area larger than the viewport is centred and still overhangs.
    const double middleX = (area->left + area->Right()) / 2 * zoom_ / 100.0;
    const double middleY = (area->top + area->Bottom()) / 2 * zoom_ / 100.0;
    SetScrollOffsets(middleX - viewport_.width / 2.0, middleY - viewport_.height / 2.0);
}

// The group itself remains in groups_ and may still be current, so later rectangles can go into
// it; DeleteGroup removes the name as well. The selection is cleared last because the erasing
// compares against it.
void ImageViewModel::DeleteSelectedAnnotations() {
    if (!selected_) return;
    std::erase_if(annotations_, [&](const Annotation& a) { return a.group == *selected_; });
    selected_.reset();
    Notify({.annotations = true});
}

// Accepts 1 and the styles 3 to 6; 2 is refused. The style outlives the tool: after SetTool(4) and
// SetTool(1), DrawRectangle still draws in style 4.
bool ImageViewModel::SetTool(int tool) {
    if (tool != kPointerTool && tool != kBoxStyle && tool != kUncheckedStyle && tool != kUnsureCheckedStyle &&
        tool != kUnsureUncheckedStyle)
        return false;
    tool_ = tool;
    if (tool != kPointerTool) style_ = tool;
    return true;
}

// Only the corner needs the scroll offset; lengths are just scaled, so a width of 50 at zoom 200
// becomes 25 image pixels. The result is not rounded to whole pixels, as a pointer-drawn rectangle
// is, and the selection stays as it was.
void ImageViewModel::DrawRectangle(double left, double top, double width, double height) {
    const ViewPoint corner = ViewToImage({left, top}, Transform());
    const double scale = 100.0 / zoom_;
    // Makes sure current_ holds a value before it is dereferenced below; the group "" then stays
    // current for later drawing.
    if (!current_) CreateGroup("");
    annotations_.push_back({nextId_++, *current_, style_,
                            NormalizedRect(corner.x, corner.y, width * scale, height * scale)});
    Notify({.annotations = true});
}

// The rectangle is stored as given, without rounding, and the style is not checked against the
// known ones.
void ImageViewModel::AddRectangle(const ImageRect& rect, int style) {
    if (!current_) CreateGroup("");
    annotations_.push_back({nextId_++, *current_, style, rect});
    Notify({.annotations = true});
}

std::vector<Annotation> ImageViewModel::GroupAnnotations(const std::string& name) const {
    std::vector<Annotation> found;
    for (const Annotation& a : annotations_)
        if (a.group == name) found.push_back(a);
    return found;
}

// Selection belongs to the group, so every rectangle in the selected group counts as selected, not
// just the one clicked.
bool ImageViewModel::IsSelected(const Annotation& annotation) const {
    return selected_ && annotation.group == *selected_;
}

MarkReport ImageViewModel::ReportOf(const Annotation& a, int button, int shift) const {
    const ViewPoint topLeft = ImageToView({a.rect.left, a.rect.top}, Transform());
    const ViewPoint bottomRight = ImageToView({a.rect.Right(), a.rect.Bottom()}, Transform());
    MarkReport report{.button = button, .shift = shift, .kind = a.style, .group = a.group, .image = a.rect};
    report.left = RoundToInt32(topLeft.x);
    report.top = RoundToInt32(topLeft.y);
    // The size is the difference of the rounded edges, so that left + width lands on the rounded
    // right edge. Edges at 10.4 and 20.6 give left 10 and width 11; rounding the width 10.2 by
    // itself would put the right edge at 20.
    report.width = RoundToInt32(bottomRight.x) - report.left;
    report.height = RoundToInt32(bottomRight.y) - report.top;
    return report;
}

// The pointer holds only until annotations_ next changes, which is why a gesture remembers the id
// and looks it up again. Null means the rectangle has been deleted.
Annotation* ImageViewModel::Find(std::uint64_t id) {
    const auto found = std::find_if(annotations_.begin(), annotations_.end(),
                                    [&](const Annotation& a) { return a.id == id; });
    return found == annotations_.end() ? nullptr : &*found;
}

// ---- pointer gestures -----------------------------------------------------------------------

namespace {

// Handle n's position on a view rectangle, clockwise from the top-left corner.
ViewPoint HandlePoint(int n, ViewPoint topLeft, ViewPoint bottomRight) {
    // Fractions of the width and height for each handle. Even numbers are corners and odd ones
    // edge middles; TargetAt relies on that to leave out the edge handles.
    static constexpr double kX[8] = {0, 0.5, 1, 1, 1, 0.5, 0, 0};
    static constexpr double kY[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};
    return {topLeft.x + kX[n] * (bottomRight.x - topLeft.x), topLeft.y + kY[n] * (bottomRight.y - topLeft.y)};
}

// A corner handle answers to one horizontal and one vertical test: 0 moves left and top, 4 moves
// right and bottom. An edge handle answers to one alone. The number must be 0 to 7, since −1 would
// pass MovesTop.
bool MovesLeft(int handle) { return handle == 0 || handle == 6 || handle == 7; }
bool MovesRight(int handle) { return handle >= 2 && handle <= 4; }
bool MovesTop(int handle) { return handle <= 2; }
bool MovesBottom(int handle) { return handle >= 4 && handle <= 6; }

constexpr double kBodyTolerance = 3;  // view pixels around a rectangle that still hit it

}  // namespace

double ImageViewModel::HandleSide(double viewWidth, double viewHeight) {
    // A box of 10 × 30 gets handles of 5, one of 100 × 100 the full 8, and one of 1 × 1 the
    // minimum of 1.
    return std::clamp(std::min(std::abs(viewWidth), std::abs(viewHeight)) / 2, 1.0, kHandleSize);
}

// Two passes, so that a handle of the selection can be grabbed even where another rectangle's body
// lies over it.
PointerTarget ImageViewModel::TargetAt(ViewPoint view) const {
    const ViewTransform t = Transform();
    // Handles of the selection first, then bodies; the rectangle drawn last lies on top.
    for (auto a = annotations_.rbegin(); a != annotations_.rend(); ++a) {
        if (!IsSelected(*a)) continue;
        const ViewPoint topLeft = ImageToView({a->rect.left, a->rect.top}, t);
        const ViewPoint bottomRight = ImageToView({a->rect.Right(), a->rect.Bottom()}, t);
        const double width = bottomRight.x - topLeft.x, height = bottomRight.y - topLeft.y;
        const bool edges = HasEdgeHandles(width, height);
        // Handles are centred on their points, so a side of 8 reaches 4 pixels each way.
        const double reach = HandleSide(width, height) / 2;
        for (int n = 0; n < 8; ++n) {
            if (n % 2 == 1 && !edges) continue;
            const ViewPoint h = HandlePoint(n, topLeft, bottomRight);
            if (std::abs(view.x - h.x) <= reach && std::abs(view.y - h.y) <= reach)
                return {PointerTarget::Kind::Handle, a->id, n};
        }
    }
    for (auto a = annotations_.rbegin(); a != annotations_.rend(); ++a) {
        const ViewPoint topLeft = ImageToView({a->rect.left, a->rect.top}, t);
        const ViewPoint bottomRight = ImageToView({a->rect.Right(), a->rect.Bottom()}, t);
        if (view.x >= topLeft.x - kBodyTolerance && view.x <= bottomRight.x + kBodyTolerance &&
            view.y >= topLeft.y - kBodyTolerance && view.y <= bottomRight.y + kBodyTolerance)
            return {PointerTarget::Kind::Body, a->id, -1};
    }
    return {};
}

void ImageViewModel::PointerPress(ViewPoint view, int button, int shift) {
    // One gesture at a time: a second button pressed during a drag is ignored and cannot overwrite
    // the start values.
    if (!displayed_ || gesture_ != Gesture::None) return;
    pressAt_ = view;
    if (tool_ != kPointerTool) {
        if (button != 1) return;
        gesture_ = Gesture::Draw;
        // DraggedRect reads pressAt_, so that is set first. The draft exists from the press on, as
        // PointerRelease requires.
        draft_ = DraggedRect(view);
        Notify({.annotations = true});
        return;
    }
    const PointerTarget target = TargetAt(view);
    Annotation* hit = target.kind == PointerTarget::Kind::Nothing ? nullptr : Find(target.annotation);
    if (!hit) {
        // A press on empty ground drops the selection and starts no gesture, so the release that
        // follows reports nothing.
        if (selected_) {
            selected_.reset();
            Notify({.annotations = true});
        }
        return;
    }
    // All that is needed from hit is copied before the notice, whose handler may change the
    // annotations. The whole group becomes selected, but only the rectangle hit is moved or
    // resized.
    selected_ = hit->group;
    gestureId_ = hit->id;
    gestureStart_ = hit->rect;
    gestureHandle_ = target.handle;
    // Other buttons only select: PointerMove ignores Select, while the release still reports the
    // rectangle with the button used.
    gesture_ = button != 1 ? Gesture::Select
               : target.kind == PointerTarget::Kind::Handle ? Gesture::Resize
                                                            : Gesture::Move;
    Notify({.annotations = true});
}

ImageRect ImageViewModel::DraggedRect(ViewPoint view) const {
    const ViewPoint from = ViewToImage(pressAt_, Transform());
    const ViewPoint to = ViewToImage(view, Transform());
    return NormalizedRect(from.x, from.y, to.x - from.x, to.y - from.y);
}

void ImageViewModel::PointerMove(ViewPoint view) {
    if (gesture_ == Gesture::Draw) {
        draft_ = DraggedRect(view);
        Notify({.annotations = true});
        return;
    }
    if (gesture_ != Gesture::Move && gesture_ != Gesture::Resize) return;
    Annotation* a = Find(gestureId_);
    if (!a) return;
    const ImageRect& s = gestureStart_;
    // Rectangles the user places sit on whole image pixels.
    if (gesture_ == Gesture::Move) {
        // The shift is measured from the press and added to the starting rectangle, so rounding
        // errors do not pile up over many moves. Dragging 7 view pixels at zoom 300 is 2.33 image
        // pixels and moves the rectangle by 2.
        const double dx = std::nearbyint((view.x - pressAt_.x) * 100.0 / zoom_);
        const double dy = std::nearbyint((view.y - pressAt_.y) * 100.0 / zoom_);
        a->rect = {s.left + dx, s.top + dy, s.width, s.height};
    } else {
        const ViewPoint at = ViewToImage(view, Transform());
        const double x = std::nearbyint(at.x), y = std::nearbyint(at.y);
        // Sides the handle does not move keep their starting place. If handle 4 is dragged past
        // the left side, say from 10..20 to x 4, the width becomes 4 − 10 = −6, hence
        // NormalizedRect.
        const double left = MovesLeft(gestureHandle_) ? x : s.left;
        const double right = MovesRight(gestureHandle_) ? x : s.Right();
        const double top = MovesTop(gestureHandle_) ? y : s.top;
        const double bottom = MovesBottom(gestureHandle_) ? y : s.Bottom();
        a->rect = NormalizedRect(left, top, right - left, bottom - top);
    }
    Notify({.annotations = true});
}

void ImageViewModel::PointerRelease(ViewPoint view, int button, int shift) {
    // Brings the draft or rectangle to the release point first, in case no move was received
    // there.
    PointerMove(view);
    // The gesture ends before any event goes out from here, so a handler finds the model idle and
    // can start something new.
    const Gesture gesture = std::exchange(gesture_, Gesture::None);
    if (gesture == Gesture::Draw) {
        const ImageRect drawn = *std::exchange(draft_, std::nullopt);
        const double scale = zoom_ / 100.0;
        // The limit is in view pixels: a drag 3 image pixels wide at zoom 50 covers 1.5 and is
        // dropped as a mere click.
        if (drawn.width * scale < kMinDrawnSize || drawn.height * scale < kMinDrawnSize) {
            Notify({.annotations = true});
            return;
        }
        const double left = std::nearbyint(drawn.left), top = std::nearbyint(drawn.top);
        if (!current_) CreateGroup("");
        // A drag that passes the limit can still be tiny in the image: 2 view pixels at zoom 6500
        // are about 0.03 image pixels. Both edges then round to the same place, and the minimum of
        // 1 keeps the rectangle from vanishing.
        const Annotation added{nextId_++, *current_, style_,
                               {left, top, std::max(1.0, std::nearbyint(drawn.Right()) - left),
                                std::max(1.0, std::nearbyint(drawn.Bottom()) - top)}};
        annotations_.push_back(added);
        selected_ = added.group;
        Notify({.annotations = true});
        // Built from the local copy, since the notice just sent may have led a handler to delete
        // the stored rectangle.
        MarkReport report = ReportOf(added, button, shift);
        report.placed = true;
        Report(report);
        return;
    }
    if (gesture == Gesture::None) return;
    const Annotation* a = Find(gestureId_);
    if (!a) return;
    // Compared with the start, not with whether the pointer moved: a rectangle dragged away and
    // back counts as only selected and raises no mark change.
    const bool changed = a->rect != gestureStart_;
    MarkReport report = ReportOf(*a, button, shift);
    report.placed = changed;
    Report(report);
    // The report's own copies are used from here on, because its handler may have deleted the
    // rectangle that a points to.
    if (changed && onMarkChanged) {
        auto handler = onMarkChanged;
        handler(report.kind, report.group);
    }
}

void ImageViewModel::PointerDoubleClick(ViewPoint view) {
    if (!displayed_ || size_.width <= 0) return;
    const ViewPoint at = ViewToImage(view, Transform());
    // The far edges are outside: on a page 1000 wide, x 999.9 counts and x 1000 does not.
    if (at.x < 0 || at.y < 0 || at.x >= size_.width || at.y >= size_.height) return;
    if (onDoubleClick) {
        auto handler = onDoubleClick;
        handler();
    }
}

// ---- notices --------------------------------------------------------------------------------

void ImageViewModel::Notify(DisplayChange change) {
    // The handler is called in place rather than through a copy, so it must not replace
    // onDisplayChanged while it runs.
    if (onDisplayChanged) onDisplayChanged(change);
}

void ImageViewModel::Report(const MarkReport& report) {
    if (!onMarkReported) return;
    auto handler = onMarkReported;  // the handler may replace itself
    handler(report);
}

}  // namespace tallyfox
