#pragma once

#include "core/mutex.h"
#include "graphics/font.h"
#include "gui/buffered_element.h"
#include "widgets/param_binding.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace varno {

/// A small read-out plate that shows the value of its parameter, with its unit, while the user
/// edits it. It fades in when an edit begins, stays while the edit lasts and for a hold after the
/// last change, and fades out; as it appears the plate rises from the bottom of its area, grows,
/// lightens and lifts out of the surface. Host automation neither shows nor updates it.
///
/// It takes no pointer events: whatever lies below gets them. The creator sets `font`, the
/// z-order and the plate depths after construction, before the window opens; without a font the
/// plate shows no text. Listener callbacks come from any thread and only update atomics; the text
/// is rebuilt on the window's threads, at most once per animation step.
class UIParamHint : public UIBufferedElementPBR {
public:
    /// `param` outlives the hint.
    UIParamHint(UIContext& context, Parameter& param);

    double fadeInDuration = 0.15; // seconds from hidden to shown
    double fadeOutDuration = 0.3;
    double holdDuration = 0.85;               // seconds shown after the last change made in an edit
    float textSize = 9.5f;                    // pixels, at full size
    RGBA backgroundDiffuse = {90, 90, 90, 0}; // under the revealed part
    RGBA textColorHidden = {90, 90, 90, 0};   // as the plate starts to grow
    RGBA textColorShown = {42, 42, 42, 0};
    RGBA plateDiffuseHidden = {90, 90, 90, 0};
    RGBA plateDiffuseShown = {245, 245, 245, 30};
    RGBA plateMaterial = {0, 255, 192, 255};
    RGBA backgroundMaterial = {155, 240, 69, 255}; // a tint above the revealed part
    float backgroundMaterialOpacity = 0.05f;
    std::uint16_t plateDepthHidden = 0;
    std::uint16_t plateDepthShown = 50000;
    Font* font = nullptr; // borrowed; it outlives the window

    bool contains(int x, int y) override;
    void onAnimate(double dt, double time) override;

    /// The value's text, a blank and the unit, cut to what the buffer holds.
    std::string_view paramString();

protected:
    void onDrawBufferedPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           ImageRef<L8> diffuseOpacity, ImageRef<L8> depthOpacity,
                           ImageRef<L8> materialOpacity) override;

    static constexpr std::size_t textCapacity = 256;  // bytes, the terminating zero included
    static constexpr std::size_t valueCapacity = 128; // of that, for the value and its zero

    /// The text that the plate shows, as of the last animation step. Window threads only.
    std::string_view shownText() const noexcept { return textBuffer; }

    float visibility = 0;                                             // 0 hidden .. 1 shown
    double timeSinceChange = std::numeric_limits<double>::infinity(); // seconds

private:
    UncheckedMutex textLock;            // `textBuffer` is rebuilt by the animation, read by drawing
    char textBuffer[textCapacity] = {}; // the text shown, zero-terminated
    ParamBinding<UIParamHint> binding;  // last: see ParamBinding
};

} // namespace varno
