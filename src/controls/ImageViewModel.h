#pragma once
// The image view ImgEdit1 as state: the image file shown and its pixel size, the zoom and scroll
// offsets, named annotation groups of rectangles (kept in image pixels with their style), the tool,
// and the pointer gestures that select, move, resize and draw rectangles. The window's widget only
// forwards pointer input here and paints what this model holds; the program's procedures call the
// operations directly. Three events leave the model: a mark report after every drawn rectangle and
// every selection, a mark change after a move or resize, and a double-click on the image.
//
// Coordinates: image pixels count from the top-left corner of the page, rows downward. View
// coordinates are screen pixels of the visible part of the view:
//     view = image × zoom ÷ 100 − scroll offset,   image = (view + scroll offset) × 100 ÷ zoom.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/ImageHandle.h"
#include "imaging/ImageProbe.h"
#include "imaging/ImageRect.h"

namespace tallyfox {

struct ViewPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

// Zoom and scroll: everything needed to go between view and image coordinates.
struct ViewTransform {
    double zoom = 100;  // percent
    double scrollX = 0;
    double scrollY = 0;
};

ViewPoint ViewToImage(ViewPoint view, const ViewTransform& transform);
ViewPoint ImageToView(ViewPoint image, const ViewTransform& transform);

// One rectangle annotation. `id` is unique for the life of the model, so a renderer can keep one
// item per annotation.
struct Annotation {
    std::uint64_t id = 0;
    std::string group;
    int style = 3;
    ImageRect rect;
};

// A rectangle as the events report it: integer view coordinates at the current zoom and scroll,
// and the rectangle itself in image pixels. `placed` tells a rectangle the user has just drawn,
// moved or resized from one that was only selected (by the pointer or by name): only a placed
// rectangle has a new position, and it sits on whole image pixels.
struct MarkReport {
    int button = 0;  // 1 left, 2 right, 4 middle; 0 when the program selected a group by name
    int shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int kind = 3;  // the rectangle's style
    std::string group;
    bool placed = false;
    ImageRect image;
};

// What a pointer position touches, with the pointer tool.
struct PointerTarget {
    enum class Kind { Nothing, Body, Handle } kind = Kind::Nothing;
    std::uint64_t annotation = 0;
    int handle = -1;  // 0..7 clockwise from the top-left corner
};

// Which parts of the display a change touched, so a renderer redoes only those.
struct DisplayChange {
    bool image = false;        // file, displayed state or problem
    bool zoom = false;         // zoom, and with it the scroll offsets
    bool scroll = false;
    bool annotations = false;  // rectangles, styles, selection or the draft rectangle
};

class ImageViewModel {
public:
    static constexpr double kMinZoom = 2;
    static constexpr double kMaxZoom = 6500;
    static constexpr int kPointerTool = 1;
    static constexpr int kBoxStyle = 3;        // profile boxes and checked marks
    static constexpr int kUncheckedStyle = 4;  // unchecked marks
    static constexpr int kUnsureCheckedStyle = 5;    // review: a checked mark in doubt
    static constexpr int kUnsureUncheckedStyle = 6;  // review: an unchecked mark in doubt
    static constexpr double kHandleSize = 8;   // view pixels, the largest side of a resize handle
    static constexpr double kMinDrawnSize = 2; // view pixels; smaller drags draw nothing
    // Edge-middle handles are left out on rectangles too small on the screen to hold eight.
    static bool HasEdgeHandles(double viewWidth, double viewHeight) {
        return viewWidth >= 3 * kHandleSize && viewHeight >= 3 * kHandleSize;
    }
    // The side of the handles of a rectangle measuring this on the screen: kHandleSize, but never
    // more than half its shorter side (at least one pixel), so that handles never hide a small box
    // and its middle can still be taken to move it.
    static double HandleSide(double viewWidth, double viewHeight);

    using Probe = std::function<std::optional<ImageSize>(const std::filesystem::path&, std::string&)>;
    explicit ImageViewModel(Probe probe = ProbeImageSize);

    // Events for the window, and the renderer's change notice.
    std::function<void(const MarkReport&)> onMarkReported;
    std::function<void(int kind, const std::string& group)> onMarkChanged;
    std::function<void()> onDoubleClick;
    std::function<void(const DisplayChange&)> onDisplayChanged;

    // The image. Setting a file (or none, the empty path) removes every annotation and group; the
    // view shows it once Display() is called. A file that cannot be read shows nothing and leaves
    // its reason in ImageProblem().
    void SetImageFile(const std::filesystem::path& file);
    // The same for a file whose pixel size is known (its page was just decoded): it is not probed.
    void SetImageFile(const std::filesystem::path& file, ImageSize size);
    const std::filesystem::path& ImageFile() const { return file_; }
    // Counts SetImageFile calls, so a renderer reloads a working copy rewritten under the same name.
    std::uint64_t ImageSerial() const { return imageSerial_; }
    ImageSize PixelSize() const { return size_; }
    int ImageHeight() const { return size_.height; }
    const std::string& ImageProblem() const { return problem_; }
    // The renderer reports a file it could not decode after all.
    void SetImageProblem(const std::string& problem);
    void Display();
    // Leaves the view blank: nothing shown, every annotation and group removed.
    void ClearDisplay();
    bool Displayed() const { return displayed_; }

    // Zoom in percent; values outside 2..6500 are taken as the nearest limit. The point at the
    // middle of the viewport stays where it is.
    void SetZoom(double percent);
    // The same, keeping the image point under `anchor` (view coordinates, e.g. the mouse pointer)
    // where it is.
    void ZoomAbout(double percent, ViewPoint anchor);
    double Zoom() const { return zoom_; }
    void FitToPage();
    void FitToWidth();
    // Screen pixels the whole page measures at the current zoom.
    ImageSize ScaledPageSize() const;

    void SetViewportSize(int width, int height);
    ImageSize ViewportSize() const { return viewport_; }
    // Offsets are kept within 0..(scaled page − viewport) on each axis.
    void SetScrollOffsets(double horizontal, double vertical);
    double ScrollX() const { return scrollX_; }
    double ScrollY() const { return scrollY_; }
    ViewTransform Transform() const { return {zoom_, scrollX_, scrollY_}; }

    // Groups. Creating a group makes it current (an existing name is only made current);
    // selecting an unknown name selects nothing; deleting a group removes its rectangles.
    void CreateGroup(const std::string& name);
    bool SetCurrentGroup(const std::string& name);
    void DeleteGroup(const std::string& name);
    void SelectGroup(const std::string& name);
    // Scrolls the rectangles of the group into the middle of the viewport unless they are all in
    // view already; an unknown or empty group scrolls nothing.
    void ScrollToGroup(const std::string& name);
    void DeleteSelectedAnnotations();
    const std::vector<std::string>& Groups() const { return groups_; }
    const std::optional<std::string>& CurrentGroup() const { return current_; }
    const std::optional<std::string>& SelectedGroup() const { return selected_; }

    // Tool 1 is the pointer; 3 and 4 draw rectangles in that style and make it the style of later
    // drawing. Any other value is refused (false) and changes nothing.
    bool SetTool(int tool);
    int Tool() const { return tool_; }
    int Style() const { return style_; }

    // Draws a rectangle given in view coordinates into the current group with the current style;
    // without a current group it lands in the group named "". Raises no event.
    void DrawRectangle(double left, double top, double width, double height);
    // The same for a rectangle in image pixels and a style of its own; the tool is left alone.
    void AddRectangle(const ImageRect& rect, int style);
    const std::vector<Annotation>& Annotations() const { return annotations_; }
    std::vector<Annotation> GroupAnnotations(const std::string& name) const;
    bool IsSelected(const Annotation& annotation) const;
    // The rectangle being drawn by the pointer, in image pixels, while a drawing drag lasts.
    const std::optional<ImageRect>& DraftRectangle() const { return draft_; }
    // A rectangle in the integer view coordinates the events use.
    MarkReport ReportOf(const Annotation& annotation, int button, int shift) const;

    // Pointer input in view coordinates, as the widget receives it.
    PointerTarget TargetAt(ViewPoint view) const;
    void PointerPress(ViewPoint view, int button, int shift);
    void PointerMove(ViewPoint view);
    void PointerRelease(ViewPoint view, int button, int shift);
    void PointerDoubleClick(ViewPoint view);

private:
    enum class Gesture { None, Select, Move, Resize, Draw };

    Annotation* Find(std::uint64_t id);
    void ClearAnnotations();
    // SetImageFile with the pixel size given (`known`) or probed (null).
    void TakeImageFile(const std::filesystem::path& file, const ImageSize* known);
    void ClampScroll();
    void SetZoomAndScroll(double percent, double scrollX, double scrollY);
    ImageRect DraggedRect(ViewPoint view) const;
    void Notify(DisplayChange change);
    void Report(const MarkReport& report);

    Probe probe_;
    std::filesystem::path file_;
    std::uint64_t imageSerial_ = 0;
    ImageSize size_;
    std::string problem_;
    bool displayed_ = false;

    double zoom_ = 100;
    double scrollX_ = 0;
    double scrollY_ = 0;
    ImageSize viewport_;

    std::vector<std::string> groups_;
    std::vector<Annotation> annotations_;
    std::optional<std::string> current_;
    std::optional<std::string> selected_;
    std::uint64_t nextId_ = 1;
    int tool_ = kPointerTool;
    int style_ = kBoxStyle;

    Gesture gesture_ = Gesture::None;
    ViewPoint pressAt_;
    std::uint64_t gestureId_ = 0;
    int gestureHandle_ = -1;
    ImageRect gestureStart_;
    std::optional<ImageRect> draft_;
};

}  // namespace tallyfox
