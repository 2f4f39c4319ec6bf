#pragma once

#include "client/parameter.h"

namespace varno {

/// One edit of a parameter as the host sees it, from the press of a control to its release. It
/// begins at most once and ends exactly once for each beginning, whatever path is taken: the
/// release, the window closing in the middle of a drag, or the widget going away.
///
/// Used on the window's threads only.
class EditGesture {
public:
    explicit EditGesture(Parameter& param) noexcept : edited(param) {}
    EditGesture(const EditGesture&) = delete;
    EditGesture& operator=(const EditGesture&) = delete;
    ~EditGesture() { end(); }

    /// Does nothing while the gesture is open.
    void begin() {
        if (open)
            return;
        open = true;
        edited.beginParamEdit();
    }
    /// Does nothing while it is closed.
    void end() {
        if (!open)
            return;
        open = false;
        edited.endParamEdit();
    }
    bool isOpen() const noexcept { return open; }

private:
    Parameter& edited;
    bool open = false;
};

/// An edit for the length of a scope: one wheel notch, one reset to the default.
class ScopedEdit {
public:
    explicit ScopedEdit(Parameter& param) : gesture(param) { gesture.begin(); }

private:
    EditGesture gesture;
};

// The editor's setters, for the kinds a widget accepts. Each stores, reports the value to the host
// and tells the listeners; the caller brackets it in an edit. A parameter of another kind is a
// widget wired to the wrong parameter, which stops the program.

/// A float or an integer parameter.
void setNormalizedFromGUI(Parameter& param, double normalized);
/// A float or an integer parameter, set to its default.
void resetToDefaultFromGUI(Parameter& param);
/// A switch: a bool parameter, or an integer one whose 0 is off. Non-zero integers become 0, and
/// 0 becomes 1, held to the range.
void invertFromGUI(Parameter& param);
/// A bool or an integer parameter, set to its default.
void resetSwitchToDefaultFromGUI(Parameter& param);
/// Whether a switch is on. Reads one atomic word.
bool switchIsOn(Parameter& param);

} // namespace varno
