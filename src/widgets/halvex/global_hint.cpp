/*
 * Turns parameter callbacks into a line of text and paints it. A callback finds its parameter's
 * index by address, passes the option and edit tests, and formats the text under the lock without
 * asking for a repaint. The next animation step picks up the flag it left, compares the elapsed
 * times with the hold time and marks the element dirty. Drawing copies the text out under the same
 * lock and renders the copy, so the glyph work never holds up a callback.
 */
#include "widgets/halvex/global_hint.h"

#include "core/text.h"
#include "widgets/halvex/cut_text.h"

#include <algorithm>
#include <atomic>

namespace halvex {

using namespace varno;

UIGlobalHint::UIGlobalHint(UIContext& context, const Client& plugin, Font& textFont)
    : UIElement(context, flagRaw | flagAnimated), font(textFont) {
    const int count = plugin.numParams();
    params.reserve(std::size_t(count));
    editing.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Parameter& p = plugin.param(i);
        params.pushBack(&p);
        // Cleared before the listeners are added below, since a begin-edit callback may set the
        // flag from then on.
        editing[std::size_t(i)] = 0;
        paramIndex.insert(reinterpret_cast<std::uintptr_t>(&p), i);
    }
    // Last, once the hint is whole; the class is final, so no subclass is still being built.
    for (Parameter* p : params)
        if (p->isAutomatable())
            p->addListener(*this);
}

// Uses the same test as the constructor, so that additions and removals pair up and no parameter
// keeps a pointer to a destroyed hint.
UIGlobalHint::~UIGlobalHint() {
    for (Parameter* p : params)
        if (p->isAutomatable())
            p->removeListener(*this);
}

int UIGlobalHint::indexOf(Parameter& param) noexcept {
    const int* index = paramIndex.find(reinterpret_cast<std::uintptr_t>(&param));
    return index ? *index : -1;
}

// The index must be valid. Callers rule out -1 first, because the cast would turn it into a huge
// position.
bool UIGlobalHint::isEditing(int index) noexcept {
    return std::atomic_ref(editing[std::size_t(index)]).load() != 0;
}

void UIGlobalHint::computeParamString(int index, int partner) noexcept {
    const Parameter& p = *params[std::size_t(index)];
    const std::string_view separator = spaceBeforeUnit && !p.label().empty() ? " " : "";
    // Writes straight into the shared hint text, which is why the caller must hold the lock.
    CutText hint(hintText);
    const auto describe = [&](const Parameter& q) {
        char value[textCapacity];
        q.toDisplayN(value);
        hint.append(q.name());
        hint.append(" = ");
        hint.append(value);
        hint.append(separator);
        hint.append(q.label());
    };
    describe(p);
    // The partner is dropped as soon as its own edit has ended, even if it changed a moment ago.
    if (partner != -1 && isEditing(partner)) {
        hint.append("   ");
        describe(*params[std::size_t(partner)]);
    }
}

void UIGlobalHint::setLastParameterChanged(int index) {
    if (index < 0 || std::size_t(index) >= params.size())
        return;
    const ScopedLock lock(mutex);
    changed = true;
    timeSinceChange = 0;
    int partner;
    // Repeated changes of one parameter must not push its partner out. From a fresh start, changes
    // of 3, 5, 5, 3 give the partners -1, 3, 3, 5: the second 5 reuses the remembered 3, and going
    // back to 3 swaps the two.
    if (index == lastChanged) {
        partner = previousChanged;
    } else {
        partner = lastChanged;
        previousChanged = lastChanged;
        lastChanged = index;
    }
    computeParamString(index, partner);
}

void UIGlobalHint::setLastParameterHovered(int index) {
    if (index < 0 || std::size_t(index) >= params.size())
        return;
    const ScopedLock lock(mutex);
    changed = true;
    timeSinceHover = 0;
    // The change history is left alone, so a hover between two changes does not break the pairing.
    // Both kinds of event write the same buffer, and the later one wins.
    lastHovered = index;
    computeParamString(index, -1);
}

void UIGlobalHint::displayErrorMessage(std::string_view text, int durationMs) {
    {
        // The inner block releases the lock before the element is marked dirty, so it is not held
        // across the call into the GUI.
        const ScopedLock lock(mutex);
        copyText(text, errorText);
        errorTimeLeft = durationMs * 0.001;
        // A duration of 0 or less also takes down a message that is still showing.
        errorVisible = durationMs > 0;
    }
    setDirtyWhole();
}

void UIGlobalHint::onParameterChanged(Parameter& param) {
    const int index = indexOf(param);
    // Only a change inside the user's edit shows; automation does not.
    if (index >= 0 && showOnChange && isEditing(index))
        setLastParameterChanged(index);
}

void UIGlobalHint::onBeginParameterEdit(Parameter& param) {
    const int index = indexOf(param);
    if (index >= 0 && showOnChange)
        std::atomic_ref(editing[std::size_t(index)]).exchange(1);
}

void UIGlobalHint::onEndParameterEdit(Parameter& param) {
    const int index = indexOf(param);
    if (index >= 0 && showOnChange)
        std::atomic_ref(editing[std::size_t(index)]).exchange(0);
}

void UIGlobalHint::onBeginParameterHover(Parameter& param) {
    const int index = indexOf(param);
    if (index >= 0 && showOnHover)
        setLastParameterHovered(index);
}

void UIGlobalHint::onAnimate(double dt, double) {
    bool repaint = false;
    {
        const ScopedLock lock(mutex);
        repaint = std::exchange(changed, false);
        // Both times start at infinity, so nothing shows until the first event. With a hold of 4 s
        // and steps of 0.5 s, a change shows at elapsed times 0 to 3.5 and is hidden at 4, as the
        // comparison is strict.
        const bool shown = holdTime > timeSinceChange || holdTime > timeSinceHover;
        if (shown != visible) {
            visible = shown;
            repaint = true;
        }
        if (errorTimeLeft > 0) {
            errorTimeLeft = std::max(0.0, errorTimeLeft - dt);
            errorVisible = errorTimeLeft > 0;
            if (!errorVisible)
                repaint = true;
        }
        // Advanced after the test, so a fresh event is judged at time 0 even when the step is
        // long.
        timeSinceChange += dt;
        timeSinceHover += dt;
    }
    if (repaint)
        setDirtyWhole();
}

std::string_view UIGlobalHint::shownText() {
    return copyShownText(nullptr);
}

std::string_view UIGlobalHint::copyShownText(bool* isError) {
    const ScopedLock lock(mutex);
    // An error hides the hint without clearing it; the hint returns afterwards if its hold time
    // has not run out.
    const char* text = errorVisible ? errorText : visible ? hintText : "";
    // The returned view points at this copy, so it stays readable after the lock is released,
    // until the next call overwrites it.
    copyText(text, drawnText);
    if (isError)
        *isError = errorVisible;
    return drawnText;
}

void UIGlobalHint::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    bool error = false;
    const std::string_view text = copyShownText(&error);
    if (text.empty())
        return;
    const RGBA color = error ? errorColor : hintColor;
    const float x = float(position().width()) / 2 + textOffsetX;
    const float y = float(position().height()) / 2 + textOffsetY;
    const HorizontalAlignment h =
        leftAligned ? HorizontalAlignment::left : HorizontalAlignment::center;
    // The crop has its origin at the rectangle's corner, so the anchor is shifted back: an anchor
    // at x = 100 lies at 70 in a crop that starts at 30.
    for (const box2i& rect : dirtyRects)
        fillText(rawMap.crop(rect), font, text, fontSizePx, letterSpacingPx, color,
                 x - float(rect.x1), y - float(rect.y1), h, VerticalAlignment::baseline);
}

} // namespace halvex
