#pragma once

#include "client/parameter.h"
#include "gui/ui_element.h"

#include <atomic>

namespace varno {

/// Whether a change of the value marks the widget dirty.
enum class RedrawOn { change, never };

/// A widget's registration as the listener of the parameter it edits or shows.
///
/// Make it the last member of the widget: it then registers after everything else of the widget
/// is built and unregisters before anything is torn down, so no thread ever reaches a half-built
/// or half-destroyed widget. The callbacks come from any thread, the audio thread included; they
/// only update the counters below and mark the widget dirty. That call is not virtual: it must not
/// read the widget's vtable, which changes while a subclass is being built or destroyed.
template <class Owner>
class ParamBinding final : private IParameterListener {
public:
    ParamBinding(Owner& owner, Parameter& param, RedrawOn redraw = RedrawOn::change)
        : widget(owner), bound(param), redrawOnChange(redraw == RedrawOn::change) {
        bound.addListener(*this);
    }
    ParamBinding(const ParamBinding&) = delete;
    ParamBinding& operator=(const ParamBinding&) = delete;
    ~ParamBinding() override { bound.removeListener(*this); }

    Parameter& param() const noexcept { return bound; }
    /// The value as of now; any thread may read it.
    double normalized() const noexcept { return bound.getNormalized(); }

    /// Edits of the parameter open at the moment, from whichever control.
    int openEdits() const noexcept { return editCount.load(); }

    // Each is true once after its event, and a flag raised again while the caller acts on the
    // last one is kept for the next call.

    /// The value changed while an edit was open: a change by the user, not by automation.
    bool takeChangeInEdit() noexcept { return changeInEdit.exchange(false); }
    /// An edit began, so a read-out of the value may be stale before anything changes.
    bool takeEditBegun() noexcept { return editBegun.exchange(false); }

private:
    void onParameterChanged(Parameter&) override {
        if (editCount.load() > 0)
            changeInEdit.store(true);
        if (redrawOnChange)
            widget.Owner::setDirtyWhole(UILayer::guessFromFlags);
    }
    void onBeginParameterEdit(Parameter&) override {
        ++editCount;
        editBegun.store(true);
    }
    void onEndParameterEdit(Parameter&) override { --editCount; }

    Owner& widget;
    Parameter& bound;
    const bool redrawOnChange;
    std::atomic<int> editCount = 0;
    std::atomic<bool> changeInEdit = false;
    std::atomic<bool> editBegun = false;
};

} // namespace varno
