#include "widgets/drag_logic.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "core/fatal.h"

#include <algorithm>

namespace varno {

double wheelTarget(Parameter& param, int notches, MouseState state, float notchesPerRange) {
    if (auto* p = param.as<IntegerParameter>()) {
        // A step of 1 / (value count) in normalized terms falls short of one value and rounds
        // back for two-valued parameters; whole values always move.
        const double plain = double(p->value()) + notches;
        return p->toNormalized(int(std::clamp(plain, double(p->min()), double(p->max()))));
    }
    require(param.as<FloatParameter>() != nullptr);
    const float step = float(notches) * fineAdjustment(state) / notchesPerRange;
    return std::clamp(param.getNormalized() + step, 0.0, 1.0);
}

} // namespace varno
