/*
 * Builds a small editor whose picture is the same however its dirty areas are cut. SceneGUI
 * creates the child elements once, places them in reflow, and paints the panel beneath them; each
 * child then draws its own part of the PBR maps or of the raw image. Setters store a new state and
 * mark the element dirty, and the next frame redraws it. The two helpers at the end play the part
 * of a window by calling the listener in the order it needs: resize, recompute dirty areas, draw.
 */
#include "scene.h"

#include "graphics/primitives.h"
#include "support/lato_font.h"

#include <atomic>
#include <cmath>

namespace test {

using namespace varno;

namespace {

constexpr float twoPi = 6.2831855f;

/// Calls `draw` once per dirty rectangle with the images cut to it and the offset of its corner,
/// so that a shape placed at (x - ox, y - oy) lands where (x, y) is in the element.
template <class Draw>
void inEachRect(std::span<const box2i> rects, ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                ImageRef<RGBA> material, Draw draw) {
    // With a rectangle starting at (30, 10), a point at (65, 65) in the element is drawn at (35,
    // 55) in the cut image. Shapes keep their full size and are merely shifted, so neighbouring
    // cuts join.
    for (const box2i& r : rects)
        draw(diffuse.crop(r), depth.crop(r), material.crop(r), float(r.x1), float(r.y1));
}

} // namespace

SizeConstraints editorConstraints() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = 626;
    c.defaultHeight = 487;
    c.numScales = 18;
    // The steps are multiples of 1/8, which a float holds exactly. Entry 2 is 1.0, so the default
    // size is itself one of the valid sizes.
    for (int i = 0; i < c.numScales; ++i)
        c.scales[i] = 0.75f + 0.125f * float(i);
    return c;
}

/// A raised dome of one colour.
class SceneGUI::Dome final : public UIElement {
public:
    explicit Dome(UIContext& c) : UIElement(c, flagPBR) {}
    std::atomic<RGBA> colour = RGBA{190, 40, 35, 0}; // set from any thread

    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        // Taken from the width alone, which is enough because reflow gives this element a square
        // box.
        const float r = float(position().width()) * 0.5f;
        // Read once, so that a change from another thread in the middle of a draw cannot give two
        // rectangles different colours.
        const RGBA paint = colour;
        inEachRect(rects, diffuse, depth, material,
                   [&](ImageRef<RGBA> d, ImageRef<L16> z, ImageRef<RGBA> m, float ox, float oy) {
                       aaFillSector(d, r - ox, r - oy, 0, r, 0, twoPi, paint);
                       aaFillSector(m, r - ox, r - oy, 0, r, 0, twoPi, RGBA{90, 0, 200, 255});
                       aaSoftDisc(z, r - ox, r - oy, r * 0.2f, r, L16{52000}, 1.0f);
                   });
    }
};

/// A flat metal disc with a pressed rim.
class SceneGUI::Disc final : public UIElement {
public:
    explicit Disc(UIContext& c) : UIElement(c, flagPBR) {}

    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        const float r = float(position().width()) * 0.5f;
        inEachRect(rects, diffuse, depth, material,
                   [&](ImageRef<RGBA> d, ImageRef<L16> z, ImageRef<RGBA> m, float ox, float oy) {
                       aaFillSector(d, r - ox, r - oy, 0, r, 0, twoPi, RGBA{230, 180, 70, 0});
                       aaFillSector(m, r - ox, r - oy, 0, r, 0, twoPi, RGBA{40, 255, 230, 255});
                       // The order of the two depth discs matters: the low one covers the whole
                       // radius and the high one then goes over its middle, up to r - 5. What
                       // stays visible of the first is the rim, at 9000 below the panel's 16000.
                       aaSoftDisc(z, r - ox, r - oy, r - 4, r, L16{9000}, 1.0f);
                       aaSoftDisc(z, r - ox, r - oy, r - 8, r - 5, L16{30000}, 1.0f);
                   });
    }
};

/// A square button that sinks into the panel when pressed.
class SceneGUI::Button final : public UIElement {
public:
    explicit Button(UIContext& c) : UIElement(c, flagPBR) {}
    // Atomic so that it can be set while a draw runs; the draw reads it once, and all its
    // rectangles get the same height.
    std::atomic<bool> pressed = false;

    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        const float w = float(position().width());
        const float h = float(position().height());
        // The panel lies at 16000, so 9000 puts the pressed button below it and 26000 the released
        // one above it.
        const L16 height{static_cast<std::uint16_t>(pressed ? 9000 : 26000)};
        inEachRect(rects, diffuse, depth, material,
                   [&](ImageRef<RGBA> d, ImageRef<L16> z, ImageRef<RGBA> m, float ox, float oy) {
                       // All three maps use the same inset of 2 pixels, which keeps colour,
                       // material and height aligned: a button 90 wide is filled from 2 to 88.
                       aaFillRectFloat(d, 2 - ox, 2 - oy, w - 2 - ox, h - 2 - oy,
                                       RGBA{60, 70, 90, 0}, 1.0f);
                       aaFillRectFloat(m, 2 - ox, 2 - oy, w - 2 - ox, h - 2 - oy,
                                       RGBA{60, 0, 255, 255}, 1.0f);
                       aaFillRectFloat(z, 2 - ox, 2 - oy, w - 2 - ox, h - 2 - oy, height, 1.0f);
                   });
    }
};

/// A bar that glows cyan: its diffuse alpha is the emissive amount.
class SceneGUI::GlowBar final : public UIElement {
public:
    explicit GlowBar(UIContext& c) : UIElement(c, flagPBR) {}

    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        const float w = float(position().width());
        const float h = float(position().height());
        inEachRect(rects, diffuse, depth, material,
                   [&](ImageRef<RGBA> d, ImageRef<L16> z, ImageRef<RGBA>, float ox, float oy) {
                       aaFillRectFloat(d, -ox, -oy, w - ox, h - oy, RGBA{40, 230, 255, 255}, 1.0f);
                       // The slope is given the whole bar, shifted into the cut, and not just the
                       // cut itself; otherwise it would start anew in each rectangle. For a bar 16
                       // high and a rectangle starting at y = 8, the box runs from -8 to 8. The
                       // material map is left untouched.
                       verticalSlope(z, box2i{0, 0, int(w), int(h)}.translate(-int(ox), -int(oy)),
                                     L16{20000}, L16{24000});
                   });
    }
};

/// A line of raw text.
class SceneGUI::Text final : public UIElement {
public:
    // Neither the font nor the characters are copied: both must outlive the element. SceneGUI
    // passes string literals and its own font.
    Text(UIContext& c, Font* f, const char* s, float size, RGBA colour)
        : UIElement(c, flagRaw), font(f), text(s), sizePx(size), color(colour) {}

    void onDrawRaw(ImageRef<RGBA> image, std::span<const box2i> rects) override {
        // Without the test font the element stays in the scene but draws nothing.
        if (!font)
            return;
        const float baseline = float(position().height()) * 0.8f;
        // The full line is drawn for each rectangle, moved by its corner, so a letter that crosses
        // two rectangles joins up. At the default size the title box is 50 high, which puts the
        // baseline at 40.
        for (const box2i& r : rects)
            fillText(image.crop(r), *font, text, sizePx, 0, color, 0.25f - float(r.x1),
                     baseline - float(r.y1));
    }

private:
    Font* font;
    const char* text;
    float sizePx;
    RGBA color;
};

/// A translucent rectangle drawn over the lit picture.
class SceneGUI::Badge final : public UIElement {
public:
    explicit Badge(UIContext& c) : UIElement(c, flagRaw) {}
    std::atomic<RGBA> colour = RGBA{255, 80, 200, 255};

    void onDrawRaw(ImageRef<RGBA> image, std::span<const box2i> rects) override {
        const float w = float(position().width());
        const float h = float(position().height());
        const RGBA paint = colour;
        for (const box2i& r : rects) {
            const auto ox = float(r.x1);
            const auto oy = float(r.y1);
            // The half-pixel inset keeps the edges off whole pixel coordinates: a badge 180 wide
            // reaches from 0.5 to 179.5.
            aaFillRectFloat(image.crop(r), 0.5f - ox, 0.5f - oy, w - 0.5f - ox, h - 0.5f - oy,
                            paint, 0.6f);
        }
    }
};

SceneGUI::SceneGUI(int maxWorkers)
    : GUIGraphics(editorConstraints(), flagPBR | flagDrawAlonePBR, maxWorkers) {
    // The font has to be made before the children, as the text elements take its pointer when they
    // are constructed. With no font data it stays null.
    if (!latoBytes().empty())
        textFont = mallocNew<Font>(std::span(latoBytes()));
    UIContext& c = context();
    dome = &addChild(mallocNew<Dome>(c));
    disc = &addChild(mallocNew<Disc>(c));
    button = &addChild(mallocNew<Button>(c));
    bar = &addChild(mallocNew<GlowBar>(c));
    title = &addChild(mallocNew<Text>(c, font(), "Velmora", 40.0f, RGBA{240, 240, 250, 255}));
    caption = &addChild(mallocNew<Text>(c, font(), "Transient shaper, drawn in software", 16.0f,
                                        RGBA{30, 30, 40, 255}));
    badge = &addChild(mallocNew<Badge>(c));
    badge->setZOrder(1);
}

// The base destructor runs only after `textFont` is gone, so the children have to be removed in
// this body. Closing comes first, so that the window is gone before they are.
SceneGUI::~SceneGUI() {
    // The children draw with the font, which goes with this object.
    closeUI();
    destroyChildren();
}

void SceneGUI::reflow() {
    // Proportional to the UI's size, as the editor lays itself out.
    const box2i p = position();
    // Both edges are scaled and cut down to whole pixels, and the size is their difference. At 704
    // x 548 the dome's x edges 40 and 170 become 44 and 191, a width of 147.
    const auto at = [&](float x, float y, float w, float h) {
        const float sx = float(p.width()) / 626.0f;
        const float sy = float(p.height()) / 487.0f;
        return box2i{int(x * sx), int(y * sy), int((x + w) * sx), int((y + h) * sy)};
    };
    // Uses the scaled width for both sides, because the two axes can round differently: at 704 x
    // 548 the dome's box would otherwise be 147 x 146, while its radius comes from the width.
    const auto square = [&](float x, float y, float side) {
        const box2i b = at(x, y, side, side);
        return box2i::rectangle(b.x1, b.y1, b.width(), b.width());
    };
    dome->setPosition(square(40, 90, 130));
    disc->setPosition(square(220, 90, 130));
    button->setPosition(square(420, 110, 90));
    bar->setPosition(at(40, 300, 200, 16));
    title->setPosition(at(40, 20, 300, 50));
    caption->setPosition(at(40, 420, 400, 24));
    badge->setPosition(at(380, 280, 180, 90));
}

// The groove's position multiplies before it divides, since 400 / 487 alone is 0 in integers. It
// starts at y = 400 for a height of 487 and at 450 for 548, and is 6 pixels high at either size.
// Unlike the children, this draws straight into the uncut maps, so the rectangle's coordinates are
// used as they are.
void SceneGUI::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                         std::span<const box2i> dirtyRects) {
    // A plain, slightly rough panel with a groove along the bottom.
    const int grooveY = position().height() * 400 / 487;
    for (const box2i& r : dirtyRects)
        for (int y = r.y1; y < r.y2; ++y)
            for (int x = r.x1; x < r.x2; ++x) {
                diffuse.at(x, y) = {120, 124, 132, 0};
                material.at(x, y) = {170, 0, 60, 255};
                const bool groove = y >= grooveY && y < grooveY + 6;
                depth.at(x, y) = L16{static_cast<std::uint16_t>(groove ? 14000 : 16000)};
            }
}

// The colour is stored before the element is marked dirty, so a frame caused by the mark already
// finds the new value. The other two setters keep the same order.
void SceneGUI::setDomeColour(RGBA colour) {
    dome->colour = colour;
    dome->setDirtyWhole();
}

void SceneGUI::setButtonPressed(bool pressed) {
    button->pressed = pressed;
    button->setDirtyWhole();
}

void SceneGUI::setBadgeColour(RGBA colour) {
    badge->colour = colour;
    badge->setDirtyWhole();
}

// The shift lasts until the next reflow, which puts the badge back in its computed place.
void SceneGUI::moveBadge(int dx, int dy) {
    badge->setPosition(badge->position().translate(dx, dy));
}

// Needs no open window, since it talks to the listener directly. The view is obtained from the
// resize, and its pixels are filled by the frame drawn afterwards.
ImageRef<RGBA> openAndDraw(GUIGraphics& gui, int width, int height) {
    IWindowListener& listener = gui.windowListener();
    const ImageRef<RGBA> buffer = listener.onResized(width, height);
    drawFrame(gui);
    return buffer;
}

void drawFrame(GUIGraphics& gui, WindowPixelFormat format) {
    IWindowListener& listener = gui.windowListener();
    // Has to come before `onDraw`, which draws the areas worked out here.
    listener.recomputeDirtyAreas();
    listener.onDraw(format);
}

} // namespace test
