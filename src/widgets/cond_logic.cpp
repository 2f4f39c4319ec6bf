#include "widgets/cond_logic.h"

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "core/fatal.h"
#include "gui/ui_element.h"
#include "widgets/edit_gesture.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {

using Type = Condition::Type;

bool compares(Type kind) noexcept {
    switch (kind) {
    case Type::alwaysTrue:
    case Type::alwaysFalse:
        return false;
    case Type::equal:
    case Type::notEqual:
    case Type::lessThan:
    case Type::greaterThan:
    case Type::lessOrEqual:
    case Type::greaterOrEqual:
        return true;
    }
    fatal();
}

bool relationHolds(Type kind, double current, double operand) noexcept {
    switch (kind) {
    case Type::equal:
        return current == operand;
    case Type::notEqual:
        return !(current == operand);
    case Type::lessThan:
        return current < operand;
    case Type::greaterThan:
        return current > operand;
    case Type::lessOrEqual:
        return !(current > operand);
    case Type::greaterOrEqual:
        return !(current < operand);
    case Type::alwaysTrue:
    case Type::alwaysFalse:
        break;
    }
    fatal();
}

/// What a rule sees of a parameter, all as doubles: the current value, the range and the operand.
struct Reading {
    double current;
    double min;
    double max;
    double operand;
};

Reading read(const Parameter& parameter, double value) noexcept {
    // Whole-numbered kinds compare with the operand cut toward zero; in double, so that no
    // operand is out of range and NaN stays NaN.
    switch (parameter.kind()) {
    case ParameterKind::floating: {
        const auto& p = static_cast<const FloatParameter&>(parameter);
        return {p.value(), p.min(), p.max(), value};
    }
    case ParameterKind::integer:
    case ParameterKind::enumeration: {
        const auto& p = static_cast<const IntegerParameter&>(parameter);
        return {double(p.value()), double(p.min()), double(p.max()), std::trunc(value)};
    }
    case ParameterKind::boolean: {
        const bool on = static_cast<const BoolParameter&>(parameter).value();
        return {on ? 1.0 : 0.0, 0, 1, std::trunc(value)};
    }
    }
    fatal();
}

/// The value that a rule forces when none is given. May be NaN.
double derivedTarget(Type kind, const Reading& r) noexcept {
    switch (kind) {
    case Type::equal:
        return r.operand;
    case Type::notEqual:
        return r.operand == r.max ? r.min : r.max;
    case Type::lessThan:
    case Type::lessOrEqual:
        return r.min;
    case Type::greaterThan:
    case Type::greaterOrEqual:
        return r.max;
    case Type::alwaysTrue:
    case Type::alwaysFalse:
        break;
    }
    fatal();
}

/// What the typed setter of `parameter` would store for `target`, as a double.
double storedValue(const Parameter& parameter, const Reading& r, double target) noexcept {
    const double clamped = std::clamp(target, r.min, r.max); // NaN stays NaN
    switch (parameter.kind()) {
    case ParameterKind::floating:
        return clamped;
    case ParameterKind::integer:
    case ParameterKind::enumeration:
        return std::trunc(clamped);
    case ParameterKind::boolean:
        return target > 0 ? 1 : 0;
    }
    fatal();
}

/// Stores a value that `storedValue` gave, which lies within the range.
void setFromGUI(Parameter& parameter, double stored) {
    switch (parameter.kind()) {
    case ParameterKind::floating:
        return static_cast<FloatParameter&>(parameter).setPlainFromGUI(stored);
    case ParameterKind::integer:
    case ParameterKind::enumeration:
        return static_cast<IntegerParameter&>(parameter).setPlainFromGUI(static_cast<int>(stored));
    case ParameterKind::boolean:
        return static_cast<BoolParameter&>(parameter).setPlainFromGUI(stored > 0);
    }
    fatal();
}

} // namespace

bool Condition::eval() const noexcept {
    if (!compares(kind))
        return kind == Type::alwaysTrue;
    const Reading r = read(*param, value);
    return relationHolds(kind, r.current, r.operand);
}

bool Condition::forceEnable() const {
    if (eval())
        return true;
    if (!compares(kind))
        return false;
    const Reading r = read(*param, value);
    const double target = std::isnan(forcedValue) ? derivedTarget(kind, r) : forcedValue;
    const double stored = storedValue(*param, r, target);
    // Setting a value that breaks the rule all the same would tell the host of a pointless edit.
    if (!relationHolds(kind, stored, r.operand))
        return false;
    const ScopedEdit edit(*param);
    setFromGUI(*param, stored);
    return true;
}

CondLogic::~CondLogic() {
    const int count = numConditions.load();
    for (int i = 0; i < count; ++i)
        if (Parameter* parameter = conditions[i].param)
            parameter->removeListener(*this);
}

bool CondLogic::add(const Condition& condition) {
    require(!compares(condition.kind) || condition.param != nullptr);
    {
        const ScopedLock lock(addLock);
        const int count = numConditions.load();
        if (count == maxConditions)
            return false;
        conditions[count] = condition;
        numConditions.store(count + 1); // publishes the entry
        // Listening last: a notification may come at once, and the entry is ready for it.
        if (condition.param)
            condition.param->addListener(*this);
    }
    reevaluate();
    return true;
}

void CondLogic::combine(SubconditionOp newOp) {
    if (op.exchange(newOp) != newOp)
        reevaluate();
}

void CondLogic::forceEnable() {
    const int count = numConditions.load();
    for (int i = 0; i < count; ++i)
        conditions[i].forceEnable();
}

void CondLogic::onParameterChanged(Parameter& changed) {
    if (watches(changed))
        reevaluate();
}

bool CondLogic::watches(const Parameter& parameter) const noexcept {
    const int count = numConditions.load();
    for (int i = 0; i < count; ++i)
        if (conditions[i].param == &parameter)
            return true;
    return false;
}

bool CondLogic::evaluate() const noexcept {
    const bool expected = op.load() != SubconditionOp::anyOf;
    const int count = numConditions.load();
    for (int i = 0; i < count; ++i)
        if (conditions[i].eval() != expected)
            return !expected;
    return expected;
}

void CondLogic::reevaluate() noexcept {
    // Evaluations by two threads at once could store their results in the wrong order and leave
    // a stale state. So one thread evaluates at a time, and again for every request that came in
    // meanwhile: its last evaluation began after the last change it was told of. Nobody waits.
    if (pendingEvaluations.fetch_add(1) != 0)
        return;
    int covered = 1;
    do {
        const bool holds = evaluate();
        // Not through the vtable, which a subclass of the owner that is being built or
        // destroyed rewrites meanwhile.
        if (state.exchange(holds) != holds && owner)
            owner->UIElement::setDirtyWhole(UILayer::guessFromFlags);
        covered = pendingEvaluations.fetch_sub(covered) - covered;
    } while (covered != 0);
}

} // namespace varno
