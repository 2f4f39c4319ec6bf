#pragma once

#include "client/parameter.h"
#include "window/input.h"

#include <limits>

// The pointer arithmetic that value widgets share. Values are normalized, 0..1; y is the
// pointer's row in the widget's pixels, growing downwards.

namespace varno {

/// Ctrl or Shift: steps of a tenth, for fine adjustment.
inline float fineAdjustment(MouseState state) noexcept {
    return state.ctrlPressed || state.shiftPressed ? 0.1f : 1.0f;
}

/// Where a drag pushed the value against an end of the range. While the pointer is beyond that
/// row the value stays at the end; once it comes back the value moves again from the end, without
/// a jump.
struct DragCrosspoints {
    float zeroY = std::numeric_limits<float>::infinity(); // the row at which 0 was reached
    float oneY = -std::numeric_limits<float>::infinity(); // the row at which 1 was reached

    void clear() noexcept { *this = {}; }

    /// The pointer is beyond a row where an end was reached: the move changes nothing.
    bool freezes(float y) const noexcept { return y > zeroY || y < oneY; }

    /// `target` held to 0..1. Notes the row where the move from `from` reaches an end, and
    /// forgets an end that the value has left.
    double limit(double target, double from, float y) noexcept {
        if (target <= 0 && from > 0)
            zeroY = y;
        if (target >= 1 && from < 1)
            oneY = y;
        const double v = target < 0 ? 0 : target > 1 ? 1 : target;
        if (v > 0)
            zeroY = std::numeric_limits<float>::infinity();
        if (v < 1)
            oneY = -std::numeric_limits<float>::infinity();
        return v;
    }
};

/// The normalized value that `notches` of the wheel lead to from the present one, within 0..1.
/// An integer parameter moves by one value per notch, whatever its count of values and without
/// the modifiers. A float parameter crosses its range in `notchesPerRange` notches, or in ten
/// times as many with Ctrl or Shift. Other kinds stop the program.
double wheelTarget(Parameter& param, int notches, MouseState state, float notchesPerRange);

} // namespace varno
