/*
 * Routes an edit made in a widget to the typed setter of the parameter behind it. Each function
 * tries the kinds it accepts with as<>, which gives null for another kind, and ends in fatal when
 * none fits. None of them opens an edit, so the caller holds an EditGesture or a ScopedEdit around
 * a setter.
 */
#include "widgets/edit_gesture.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "core/fatal.h"

namespace varno {

void setNormalizedFromGUI(Parameter& param, double normalized) {
    if (auto* p = param.as<FloatParameter>())
        p->setFromGUINormalized(normalized);
    else if (auto* q = param.as<IntegerParameter>())
        q->setFromGUINormalized(normalized);
    else
        fatal();
}

void resetToDefaultFromGUI(Parameter& param) {
    // The setters hold the value to the range.
    if (auto* p = param.as<FloatParameter>())
        p->setPlainFromGUI(p->defaultValue());
    else if (auto* q = param.as<IntegerParameter>())
        q->setPlainFromGUI(q->defaultValue());
    else
        fatal();
}

// An integer loses its former value here: 3 becomes 0, and the next call makes it 1, not 3.
void invertFromGUI(Parameter& param) {
    if (auto* p = param.as<BoolParameter>())
        p->setPlainFromGUI(!p->value());
    else if (auto* q = param.as<IntegerParameter>())
        q->setPlainFromGUI(q->value() != 0 ? 0 : 1);
    else
        fatal();
}

void resetSwitchToDefaultFromGUI(Parameter& param) {
    if (auto* p = param.as<BoolParameter>())
        p->setPlainFromGUI(p->defaultValue());
    else if (auto* q = param.as<IntegerParameter>())
        q->setPlainFromGUI(q->defaultValue());
    else
        fatal();
}

bool switchIsOn(Parameter& param) {
    if (auto* p = param.as<BoolParameter>())
        return p->value();
    if (auto* q = param.as<IntegerParameter>())
        return q->value() != 0;
    fatal();
}

} // namespace varno
