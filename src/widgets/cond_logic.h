#pragma once

#include "client/parameter.h"
#include "core/mutex.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

namespace varno {

class UIElement;

/// A rule on one parameter's current value, such as "Saturation is on".
struct Condition {
    enum class Type : std::int32_t {
        alwaysTrue,
        alwaysFalse,
        equal,
        notEqual,
        lessThan,
        greaterThan,
        lessOrEqual,    // not greater, so a NaN on either side satisfies it
        greaterOrEqual, // not less, likewise
    };

    Type kind = Type::alwaysTrue;
    /// Borrowed from the client. Null only for `alwaysTrue` and `alwaysFalse`.
    Parameter* param = nullptr;
    /// What the value is compared with. Integer and bool parameters cut its fraction toward zero.
    double value = 0;
    /// What `forceEnable` sets in place of the value that it would choose; NaN for none.
    double forcedValue = std::numeric_limits<double>::quiet_NaN();

    /// Whether the rule holds now. Any thread; the value is read atomically. Float equality is
    /// exact, and NaN equals nothing.
    bool eval() const noexcept;

    /// Makes the rule hold by one edit of the parameter, as the user would: the host hears of it
    /// and every listener is told. Without a `forcedValue` it sets the operand for `equal`, the
    /// maximum for `notEqual` (the minimum when the operand is the maximum), the minimum for
    /// `lessThan` and `lessOrEqual` and the maximum for the other two.
    ///
    /// True when the rule holds afterwards. False, with nothing edited, when it is `alwaysFalse` or
    /// the value that would be set does not satisfy it. The editor's threads only.
    bool forceEnable() const;
};

enum class SubconditionOp : std::int32_t {
    allOf, // every condition must hold
    anyOf, // one is enough
};

/// When a widget is enabled: up to `maxConditions` conditions on parameters, combined by all-of
/// or any-of. It listens to their parameters, so its state follows automation, presets and other
/// widgets' edits, whichever thread makes them, and it repaints the owner when the state flips.
///
/// The owner creates it, adds its conditions on the editor's threads, and destroys it first in
/// its own destructor, so that the owner is still whole while a notification may come. `isTrue`
/// may be called from any thread.
class CondLogic final : public IParameterListener {
public:
    static constexpr int maxConditions = 12;

    /// `owner`, which may be null, is marked dirty when the state flips. With no condition the
    /// state holds.
    explicit CondLogic(UIElement* repainted) noexcept : owner(repainted) {}
    CondLogic(const CondLogic&) = delete;
    CondLogic& operator=(const CondLogic&) = delete;
    /// Leaves every parameter before anything else goes.
    ~CondLogic() override;

    /// Appends `condition`, listens to its parameter and evaluates the rules again. False, with
    /// nothing changed, when the list is full. A comparing condition without a parameter, or a
    /// `kind` out of range, stops the program.
    bool add(const Condition& condition);
    /// Evaluates the rules again when `op` is new.
    void combine(SubconditionOp op);

    bool isTrue() const noexcept { return state.load(); }
    bool isFalse() const noexcept { return !isTrue(); }

    /// Calls `Condition::forceEnable` on every condition in list order. The editor's threads.
    void forceEnable();

    void onParameterChanged(Parameter& changed) override;

private:
    bool watches(const Parameter& parameter) const noexcept;
    bool evaluate() const noexcept;
    void reevaluate() noexcept;

    UIElement* const owner;
    std::array<Condition, maxConditions> conditions;
    // Entries below the count are complete and never change, so evaluations read them freely.
    std::atomic<int> numConditions = 0;
    std::atomic<SubconditionOp> op = SubconditionOp::allOf;
    std::atomic<bool> state = true;
    // Evaluations asked for and not yet covered; whoever raises it from 0 evaluates for all.
    std::atomic<int> pendingEvaluations = 0;
    UncheckedMutex addLock;
};

} // namespace varno
