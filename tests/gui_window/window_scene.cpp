/*
 * Draws a small lit panel with a dome, a pad, a title and a badge, and records what happens to it
 * for a test to read. Panel, dome and pad fill the PBR maps; title and badge draw into the raw
 * image. Input callbacks on the pad end in note(), and finished frames end in onScreenshot(); both
 * write under one mutex, which the reading methods take too. State shared outside that mutex is
 * atomic. The children hold pointers or references into the scene, so they must be destroyed
 * before its members.
 */
#include "window_scene.h"

#include "canvas/canvas.h"
#include "graphics/primitives.h"
#include "support/lato_font.h"
#include "support/threads.h"

#include <cmath>
#include <utility>

namespace test {

using namespace varno;

namespace {

constexpr float twoPi = 6.2831855f;
constexpr RGBA padColour{60, 100, 210, 0};
constexpr RGBA focusedPadColour{235, 150, 40, 0};

std::string point(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// A left click adds nothing, so the log reads "click 12,7", while the right button gives "click
// 12,7 right". The switch has no default, which lets a compiler warn when an enumerator is added.
const char* buttonSuffix(MouseButton button) {
    switch (button) {
    case MouseButton::left:
        return "";
    case MouseButton::right:
        return " right";
    case MouseButton::middle:
        return " middle";
    case MouseButton::x1:
    case MouseButton::x2:
        break;
    }
    return " extra";
}

/// "a" for the key that types it; keys that type nothing by their number.
std::string keyName(Key key) {
    const char32_t typed = getCharFromKey(key);
    // The space character, 32, fails this test and is logged by its key number, as are control
    // characters and anything beyond ASCII.
    if (typed > 32 && typed < 127)
        return std::string(1, static_cast<char>(typed));
    return std::string("#").append(std::to_string(static_cast<int>(key)));
}

/// `box`, laid out for a UI `scale` times the default size.
box2i scaled(box2i box, float scale) {
    // Rounds each edge by itself, halves away from zero, so boxes that share an edge still share
    // it after scaling. At 1.25, badgeArea's top of 46 becomes 57.5 and then 58.
    const auto side = [&](int v) { return static_cast<int>(std::lround(float(v) * scale)); };
    return {side(box.x1), side(box.y1), side(box.x2), side(box.y2)};
}

} // namespace

/// A raised dome of red lacquer.
class WindowScene::Dome final : public UIElement {
public:
    explicit Dome(UIContext& c) : UIElement(c, flagPBR) {}

    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        const float r = float(position().width()) * 0.5f;
        // A sector fades in over the pixel beyond its inner radius, which would leave the centre
        // bare for an inner radius of 0.
        constexpr float inner = -1;
        for (const box2i& area : rects) {
            // Cropping moves the origin to the area's corner, so the centre moves the other way.
            // With r = 36 and an area starting at x1 = 10, the centre lies at 26 in the crop.
            const float cx = r - float(area.x1);
            const float cy = r - float(area.y1);
            aaFillSector(diffuse.crop(area), cx, cy, inner, r, 0, twoPi, RGBA{200, 40, 35, 0});
            aaFillSector(material.crop(area), cx, cy, inner, r, 0, twoPi, RGBA{80, 0, 210, 255});
            aaSoftDisc(depth.crop(area), cx, cy, r * 0.2f, r, L16{52000}, 1.0f);
        }
    }
};

/// A raised square that reacts to everything, as a knob does: a click starts a drag and takes the
/// focus, the wheel and the keys are taken.
class WindowScene::Pad final : public UIElement {
public:
    Pad(UIContext& c, WindowScene& owner) : UIElement(c, flagPBR), scene(owner) {}

    void onMouseEnter() override { scene.note("enter"); }
    void onMouseExit() override { scene.note("exit"); }
    Click onMouseClick(int x, int y, MouseButton button, bool, MouseState) override {
        scene.note("click " + point(x, y) + buttonSuffix(button));
        return Click::startDrag;
    }
    bool onMouseWheel(int x, int y, int, int dy, MouseState) override {
        scene.note("wheel " + point(x, y) + " " + std::to_string(dy));
        return true;
    }
    void onBeginDrag() override { scene.note("begin drag"); }
    void onStopDrag() override { scene.note("stop drag"); }
    void onMouseDrag(int x, int y, int dx, int dy, MouseState) override {
        scene.note("drag " + point(x, y) + " by " + point(dx, dy));
    }
    void onFocusEnter() override { showFocus(true); }
    void onFocusExit() override { showFocus(false); }
    bool onKeyDown(Key key) override {
        scene.note("key down " + keyName(key) + focusSuffix());
        return true;
    }
    bool onKeyUp(Key key) override {
        scene.note("key up " + keyName(key) + focusSuffix());
        return true;
    }

    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        const float w = float(position().width());
        const float h = float(position().height());
        // Read once, so that all rectangles of one draw get the same colour even if the focus
        // changes meanwhile.
        const RGBA colour = focused ? focusedPadColour : padColour;
        for (const box2i& area : rects) {
            const auto ox = float(area.x1);
            const auto oy = float(area.y1);
            const ImageRef<L16> z = depth.crop(area);
            // The square keeps 2 pixels clear of the element's edge. For a pad 70 wide and an area
            // starting at 30, it runs from -28 to 38 in the crop.
            aaFillRectFloat(diffuse.crop(area), 2 - ox, 2 - oy, w - 2 - ox, h - 2 - oy, colour,
                            1.0f);
            aaFillRectFloat(material.crop(area), 2 - ox, 2 - oy, w - 2 - ox, h - 2 - oy,
                            RGBA{70, 0, 240, 255}, 1.0f);
            // A bevel up to a plateau.
            aaFillRectFloat(z, 2 - ox, 2 - oy, w - 2 - ox, h - 2 - oy, L16{22000}, 1.0f);
            // Must come after the wider fill, which would otherwise cover the plateau and leave
            // the whole square at 22000.
            aaFillRectFloat(z, 6 - ox, 6 - oy, w - 6 - ox, h - 6 - oy, L16{28000}, 1.0f);
        }
    }

private:
    void showFocus(bool has) {
        // Set before the element is marked dirty, so the redraw this causes finds the new colour.
        focused = has;
        scene.note(has ? "focus" : "unfocus");
        setDirtyWhole();
    }
    // Asks the context who has the focus instead of using the pad's own flag, so a key's log entry
    // shows the context's view at that moment.
    std::string focusSuffix() { return context().focused == this ? " (focused)" : ""; }

    WindowScene& scene;
    std::atomic<bool> focused = false;
};

/// The editor's name, unlit.
class WindowScene::Title final : public UIElement {
public:
    Title(UIContext& c, Font* f) : UIElement(c, flagRaw), font(f) {}

    void onDrawRaw(ImageRef<RGBA> image, std::span<const box2i> rects) override {
        if (!font)
            return;
        // Text size and baseline both follow the element's height. At the 1.25 size the title is
        // 37 pixels high, as its edges round to 8 and 45, so the scale is 37/30 and the text size
        // 29.6.
        const float scale = float(position().height()) / float(titleArea.height());
        const float baseline = float(position().height()) * 0.8f;
        for (const box2i& area : rects)
            fillText(image.crop(area), *font, "Velmora", 24.0f * scale, 0.5f, titleColour,
                     2.0f - float(area.x1), baseline - float(area.y1));
    }

private:
    // Not owned: it points into the scene's titleFont, and is null when there are no font bytes,
    // in which case no title is drawn.
    Font* font;
};

/// A disc with a white pointer drawn with the canvas over the lit picture. While the scene
/// animates, the pointer turns and every step asks for a frame.
class WindowScene::Badge final : public UIElement {
public:
    Badge(UIContext& c, WindowScene& owner) : UIElement(c, flagRaw | flagAnimated), scene(owner) {}

    void onAnimate(double, double time) override {
        // Counted before the check below, so animationSteps() also advances while the pointer
        // stands still.
        ++scene.steps;
        if (!scene.animating)
            return;
        // Wrapped in double before narrowing, since a float would lose the fine steps of a large
        // time.
        angle = static_cast<float>(std::fmod(time, double(twoPi)));
        setDirtyWhole();
    }

    void onDrawRaw(ImageRef<RGBA> image, std::span<const box2i> rects) override {
        // Drawn at the default size, scaled to the element's.
        const float scale = float(position().width()) / float(badgeArea.width());
        const auto c = float(badgeCentre.x);
        // One reading serves all three corners and all rectangles; onAnimate() may store a new
        // angle during the draw.
        const float turn = angle;
        // A point at `radius` from the centre, turned by `a` from the pointer's direction. With
        // turn 0 the tip is at (54, 32) and the two rear corners are near (26.7, 39.3) and (26.7,
        // 24.7).
        const auto at = [&](float radius, float a) {
            return vec2f{c + radius * std::cos(turn + a), c + radius * std::sin(turn + a)};
        };
        for (const box2i& area : rects) {
            canvas.initialize(image.crop(area));
            // The offset is in element pixels, so it goes before the scale, which would otherwise
            // stretch it.
            canvas.translate(-float(area.x1), -float(area.y1));
            canvas.scale(scale, scale);
            canvas.fillStyle(badgeColour);
            canvas.fillCircle(c, c, 26);
            canvas.fillStyle(RGBA{255, 255, 255, 255});
            canvas.beginPath();
            const vec2f tip = at(22, 0);
            const vec2f left = at(9, 2.2f);
            const vec2f right = at(9, -2.2f);
            canvas.moveTo(tip.x, tip.y);
            canvas.lineTo(left.x, left.y);
            canvas.lineTo(right.x, right.y);
            canvas.fill();
        }
    }

private:
    WindowScene& scene;
    Canvas canvas;
    std::atomic<float> angle = 0; // radians
};

// Static, because the result is passed to the base constructor, before any member exists. The two
// scales allow 280 x 180 and 350 x 225; numScales has to match the entries filled in.
SizeConstraints WindowScene::constraints() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = defaultWidth;
    c.defaultHeight = defaultHeight;
    c.numScales = 2;
    c.scales[0] = 1.0f;
    c.scales[1] = 1.25f;
    return c;
}

// The font is made before the children, because Title receives a pointer to it.
WindowScene::WindowScene() : GUIGraphics(constraints(), flagPBR | flagDrawAlonePBR) {
    if (!latoBytes().empty())
        titleFont.emplace(std::span<const std::uint8_t>(latoBytes()));
    UIContext& c = context();
    dome = &addChild(mallocNew<Dome>(c));
    pad = &addChild(mallocNew<Pad>(c, *this));
    title = &addChild(mallocNew<Title>(c, titleFont ? &*titleFont : nullptr));
    badge = &addChild(mallocNew<Badge>(c, *this));
}

// Members are gone by the time the base destructor runs, so the children cannot be left to it.
WindowScene::~WindowScene() {
    // The children use the font and the log, which go with this object.
    closeUI();
    destroyChildren();
}

// The width alone sets the scale: 350 / 280 gives 1.25 for every part.
void WindowScene::reflow() {
    const float scale = float(position().width()) / float(defaultWidth);
    dome->setPosition(scaled(domeArea, scale));
    pad->setPosition(scaled(padArea, scale));
    title->setPosition(scaled(titleArea, scale));
    badge->setPosition(scaled(badgeArea, scale));
}

void WindowScene::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                            std::span<const box2i> dirtyRects) {
    // A slightly rough grey panel with a groove along the bottom.
    const int grooveY = position().height() * 140 / defaultHeight;
    // These maps are not cropped, so the rectangles' coordinates index them directly.
    for (const box2i& r : dirtyRects)
        for (int y = r.y1; y < r.y2; ++y)
            for (int x = r.x1; x < r.x2; ++x) {
                diffuse.at(x, y) = {115, 120, 130, 0};
                material.at(x, y) = {170, 0, 60, 255};
                const bool groove = y >= grooveY && y < grooveY + 5;
                depth.at(x, y) = L16{static_cast<std::uint16_t>(groove ? 13000 : 16000)};
            }
}

void WindowScene::onScreenshot(ImageRef<RGBA> rendered, WindowPixelFormat, ImageRef<RGBA>,
                               ImageRef<L16>, ImageRef<RGBA>) {
    // Copy and count change under one lock, so a reader that sees the new count also finds the
    // whole picture. Rows are copied one by one into a packed buffer, which EditorPicture::at()
    // relies on.
    const std::scoped_lock held(mutex);
    picture.width = rendered.width;
    picture.height = rendered.height;
    picture.pixels.clear();
    for (int y = 0; y < rendered.height; ++y)
        picture.pixels.insert(picture.pixels.end(), rendered.scanline(y),
                              rendered.scanline(y) + rendered.width);
    ++pictures;
}

std::optional<EditorPicture> WindowScene::nextPicture() {
    // The count is taken before the request, or a quick frame could slip in between and be waited
    // for in vain. The lock ends with the lambda, since onScreenshot() needs it during the wait.
    const int before = [&] {
        const std::scoped_lock held(mutex);
        return pictures;
    }();
    context().requestUIScreenshot();
    setDirtyWhole(UILayer::allLayers);
    const bool arrived = eventually([&] {
        const std::scoped_lock held(mutex);
        return pictures > before;
    });
    if (!arrived)
        return std::nullopt;
    const std::scoped_lock held(mutex);
    // Copied while the lock is held. If further frames came after the awaited one, this is the
    // latest.
    return picture;
}

std::vector<std::string> WindowScene::padEvents() const {
    const std::scoped_lock held(mutex);
    return events;
}

// Empties only what has been logged so far; an event still on its way lands in the log afterwards.
void WindowScene::clearPadEvents() {
    const std::scoped_lock held(mutex);
    events.clear();
}

// One way only: nothing sets the flag back. The badge notices it at its next animation step.
void WindowScene::keepAnimating() {
    animating = true;
}

void WindowScene::note(std::string event) {
    const std::scoped_lock held(mutex);
    events.push_back(std::move(event));
}

} // namespace test
