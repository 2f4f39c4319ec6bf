#pragma once

#include "client/discrete_parameter.h"
#include "graphics/font.h"
#include "gui/buffered_element.h"
#include "widgets/param_binding.h"
#include "widgets/resampled_picture.h"

#include <span>
#include <string_view>

namespace varno {

/// Chooses one value of an integer parameter from a list that unfolds downwards over whatever
/// lies below. The element spans the whole list, a row of equal height per value from the
/// parameter's minimum; folded, only its top row is live and shows the current value. Each row
/// shows a label or a band of a picture. It draws in the raw layer through its own buffers, with
/// a mask that lets the editor show through the folded part.
///
/// A click on the top row unfolds the list, a click on a row chooses its value and folds it, a
/// click elsewhere or a move of the focus folds it; the wheel steps through the values with
/// wrap-around; Alt+click resets. An element lower than its count of values has no rows: it
/// takes no pointer and draws nothing.
///
/// The creator sets the look after construction, before the window opens. Events and drawing run
/// on the window's threads; the parameter's listener may be called from any thread and only
/// marks the list dirty.
class UIDropdown : public UIBufferedElementRaw {
public:
    /// `labels` holds one label per value, from the minimum; values without one show no text.
    /// The parameter, the font and the labels are borrowed and outlive the drop-down.
    UIDropdown(UIContext& context, IntegerParameter& param, Font& font,
               std::span<const std::string_view> labels);

    RGBA colorNormal = {13, 10, 7, 240};
    RGBA colorHovered = {145, 127, 104, 240}; // the row under the pointer, unfolded
    RGBA colorSelected = {100, 87, 68, 240};  // the current value's row, or the hovered top row
    bool drawText = true;                     // `setImage` turns it off
    float fontSize = 13;                      // in pixels
    RGBA textColor = {210, 210, 210, 230};

    /// A picture with one band per value, one below the other, shown in the rows instead of the
    /// labels; null takes the picture away. It is resampled to the element at the next layout or
    /// draw.
    void setImage(Owned<OwnedImage<RGBA>> picture);
    bool isOpen() const noexcept { return open; }

    void reflow() override;
    bool contains(int x, int y) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onMouseMove(int x, int y, int dx, int dy, MouseState state) override;
    void onFocusExit() override;

    IntegerParameter& param() const noexcept { return intParam; }

protected:
    void onDrawBufferedRaw(ImageRef<RGBA> colour, ImageRef<L8> opacity) override;

private:
    int valueCount() const noexcept;
    /// In pixels; 0 when the element is lower than its count of values.
    int rowHeight() const noexcept;
    /// (int)(y / rowHeight), which truncates towards 0. Only with rows.
    int rowAt(int y) const noexcept;
    int selectedIndex() const noexcept { return intParam.value() - intParam.min(); }
    void drawRow(ImageRef<RGBA> colour, ImageRef<L8> opacity, int row, int item, RGBA fill);

    static constexpr Resampling resampleBands{STBIR_RGBA, STBIR_TYPE_UINT8_SRGB,
                                              ocrin::ResampleFilter::mks2013HS};

    IntegerParameter& intParam;
    Font& font;
    std::span<const std::string_view> labels;
    bool open = false;
    int mouseY = 0; // the pointer's row at the last move
    bool hasImage = false;
    ResampledPicture<RGBA> image{resampleBands}; // the bands at the element's width and rows
    ParamBinding<UIDropdown> binding;            // last: see ParamBinding
};

} // namespace varno
