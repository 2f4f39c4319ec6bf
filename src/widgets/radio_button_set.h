#pragma once

#include "client/discrete_parameter.h"
#include "core/vec.h"
#include "gui/ui_element.h"
#include "widgets/param_binding.h"

namespace varno {

/// A vertical list of the choices of one integer parameter: the height is divided into equal
/// rows, one per value from the minimum down to the maximum, and each row gets a round radio
/// mark painted into the PBR maps near its left edge. The captions are in the background. A
/// hovered row glows; the selected mark lights up, eased.
///
/// The editor sets the look after construction. Events, animation and drawing run on the GUI's
/// threads; the parameter's listener may be called from any thread and only marks the list dirty.
class UIRadioButtonSet : public UIElement {
public:
    /// `param` outlives the list.
    UIRadioButtonSet(UIContext& context, IntegerParameter& param);

    RGBA dotColor = {200, 230, 255, 0}; // the inner dot's colour; its alpha is unused
    float discRadius = 5;               // of the outer disc, in pixels; the dot has 0.7 of it
    RGBA discColor = {120, 135, 148, 0};

    /// The height of a row, in pixels: 0 while the list is lower than its count of rows.
    int getHeightByItem() const noexcept;
    int numRows() const noexcept { return rows; }

    void onMouseExit() override;
    void onMouseMove(int x, int y, int dx, int dy, MouseState state) override;
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                       MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) override;
    void onAnimate(double dt, double time) override;
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

private:
    IntegerParameter& integer() const noexcept;
    /// The row of the present value. Any thread.
    int selectedRow() const noexcept;
    void drawRow(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material, box2i rect,
                 int row, int rowHeight, bool glows) const;

    int rows;
    int mouseY = 0;                         // of the last move, element pixels
    Vec<float> selectAnimation;             // per row, 0 dark .. 1 lit
    ParamBinding<UIRadioButtonSet> binding; // last: see ParamBinding
};

} // namespace varno
