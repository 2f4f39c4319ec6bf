/*
 * Checks how conditions on parameters evaluate, how a list of them combines, and how forcing a
 * rule edits the parameter behind it. The fixture supplies parameters, a log of what the host was
 * told, and an owner element whose dirty area reveals whether a list asked for a repaint. Tests
 * set a starting value, act, then compare the state, the log and the repaint. Reading the log or
 * the dirty list also empties it, so a test reads them once beforehand to see the effect of its
 * next step alone. The tests near the end move parameters from other threads while lists are
 * evaluated, filled and destroyed.
 */
#include "widgets/cond_logic.h"

#include "gui/gui_graphics.h"
#include "gui/ui_element.h"
#include "support/threads.h"
#include "watched_client.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace varno {
namespace {

using Type = Condition::Type;
using Log = std::vector<std::string>;

// Passed as `forced`, this leaves the choice of a value to the condition. Passed as `value`, it is
// an operand that equals nothing, so `equal` fails and `notEqual` holds.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A single scale of 1, which gives the GUI one possible size, 200 by 100.
SizeConstraints oneSize() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = 200;
    c.defaultHeight = 100;
    c.numScales = 1;
    c.scales[0] = 1;
    return c;
}

/// Sets a plain value exactly, as an edit in another widget would.
void setPlain(Parameter& parameter, double plain) {
    // The cast to int cuts toward zero, and an enumeration goes through the integer branch. The
    // last branch uses its pointer unchecked, so a parameter must be one of these three kinds.
    if (auto* p = parameter.as<FloatParameter>())
        p->setPlainFromGUI(plain);
    else if (auto* i = parameter.as<IntegerParameter>())
        i->setPlainFromGUI(static_cast<int>(plain));
    else
        parameter.as<BoolParameter>()->setPlainFromGUI(plain != 0);
}

// Gives a switch as 0 or 1, so that the case tables can hold the results of all three kinds in one
// column of doubles.
double plainOf(Parameter& parameter) {
    if (auto* p = parameter.as<FloatParameter>())
        return p->value();
    if (auto* i = parameter.as<IntegerParameter>())
        return i->value();
    return parameter.as<BoolParameter>()->value() ? 1 : 0;
}

Condition rule(Type kind, Parameter* parameter, double value, double forced = nan) {
    return {kind, parameter, value, forced};
}

// Declaration order matters here: the parameter references are bound to `client` and `owner` to a
// child of `gui`, so both objects must come first. A CondLogic that is local to a test body is
// destroyed before the fixture, while the parameters and the owner still exist.
class EnableRules : public testing::Test {
protected:
    // The owner needs a position that is not empty to have an area to mark dirty. The call to
    // repainted() is made for its side effect: it discards what the setup marked, so that the
    // first look in a test starts clean.
    void SetUp() override {
        owner.setPosition({0, 0, 10, 10});
        repainted();
    }

    // The exchange leaves an empty log behind, so a second call returns just what happened after
    // the first.
    Log takeHostLog() { return std::exchange(client.host.log, {}); }

    /// Whether the owner was marked dirty since the last look.
    bool repainted() {
        // Pulling takes the rectangles out of the list. Calling this without using the result is
        // therefore the way to forget earlier repaints.
        Vec<box2i> areas;
        gui->context().dirtyListPBR.pullAllRectangles(areas);
        return !areas.empty();
    }

    test::WatchedClient client;
    Owned<GUIGraphics> gui = mallocNew<GUIGraphics>(oneSize(), 0, 1);
    // The PBR flag belongs with repainted(), which looks at the PBR dirty list and no other.
    UIElement& owner = gui->addChild(mallocNew<UIElement>(gui->context(), UIElement::flagPBR));
    FloatParameter& drive = client.drive();           // -12 to 12
    IntegerParameter& curve = client.curve();         // 0 to 5
    IntegerParameter& weighting = client.weighting(); // an enumeration of 3
    BoolParameter& saturation = client.saturation();
};

// The NaN rows pin down how the ordered kinds behave: `lessThan` fails against NaN, but
// `lessOrEqual` holds, as the negation of `greaterThan` would. For whole numbers the operand is
// cut first, so 2 equals 2.7 (cut to 2) and 2 is not less than 2.9. An operand of 1e30 must still
// compare as larger than 5 although it fits no int. For a switch 0.7 becomes 0, which does not
// equal 1.
TEST_F(EnableRules, EachKindComparesTheCurrentValue) {
    const struct {
        Type kind;
        Parameter* parameter;
        double current;
        double value;
        bool holds;
    } cases[] = {
        {Type::alwaysTrue, nullptr, 0, 0, true},
        {Type::alwaysFalse, nullptr, 0, 0, false},
        {Type::equal, &drive, 3, 3, true},
        {Type::equal, &drive, 3, 3.000001, false},
        {Type::equal, &drive, 3, nan, false},
        {Type::notEqual, &drive, 3, 3, false},
        {Type::notEqual, &drive, 3, nan, true},
        {Type::lessThan, &drive, 2, 3, true},
        {Type::lessThan, &drive, 3, 3, false},
        {Type::lessThan, &drive, 3, nan, false},
        {Type::greaterThan, &drive, 4, 3, true},
        {Type::greaterThan, &drive, 3, 3, false},
        {Type::lessOrEqual, &drive, 3, 3, true},
        {Type::lessOrEqual, &drive, 4, 3, false},
        {Type::lessOrEqual, &drive, 4, nan, true},
        {Type::greaterOrEqual, &drive, 2, 3, false},
        {Type::greaterOrEqual, &drive, 2, nan, true},
        // Whole-numbered parameters cut the operand toward zero.
        {Type::equal, &curve, 2, 2.7, true},
        {Type::equal, &curve, 0, -0.9, true},
        {Type::lessThan, &curve, 2, 2.9, false},
        {Type::greaterThan, &curve, 3, 2.9, true},
        {Type::lessThan, &curve, 5, 1e30, true},
        {Type::equal, &curve, 0, nan, false},
        {Type::equal, &weighting, 1, 1, true},
        {Type::notEqual, &weighting, 2, 1, true},
        {Type::equal, &saturation, 1, 1, true},
        {Type::equal, &saturation, 1, 0.7, false},
        {Type::notEqual, &saturation, 0, 0, false},
        {Type::greaterOrEqual, &saturation, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << int(c.kind) << " current " << c.current << " value " << c.value);
        // The constant kinds have no parameter, hence the check for null.
        if (c.parameter)
            setPlain(*c.parameter, c.current);
        EXPECT_EQ(rule(c.kind, c.parameter, c.value).eval(), c.holds);

        // The list is built after the value was set, so it has to evaluate on add() and cannot
        // rely on a later change to tell it the state.
        CondLogic logic(&owner);
        ASSERT_TRUE(logic.add(rule(c.kind, c.parameter, c.value)));
        EXPECT_EQ(logic.isTrue(), c.holds);
        EXPECT_EQ(logic.isFalse(), !c.holds);
    }
}

// The two empty rows fix the neutral results: all of nothing holds, any of nothing does not.
TEST_F(EnableRules, AllOfNeedsEveryConditionAndAnyOfOne) {
    const Condition yes = rule(Type::alwaysTrue, nullptr, 0);
    const Condition no = rule(Type::alwaysFalse, nullptr, 0);
    const struct {
        SubconditionOp op;
        std::vector<Condition> conditions;
        bool holds;
    } cases[] = {
        {SubconditionOp::allOf, {}, true},
        {SubconditionOp::anyOf, {}, false},
        {SubconditionOp::allOf, {yes, yes, yes}, true},
        {SubconditionOp::allOf, {yes, no, yes}, false},
        {SubconditionOp::anyOf, {no, no}, false},
        {SubconditionOp::anyOf, {no, yes, no}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "any of " << (c.op == SubconditionOp::anyOf) << ", "
                                        << c.conditions.size() << " conditions");
        // A list needs no owner; without one there is just nothing to repaint.
        CondLogic logic(nullptr);
        logic.combine(c.op);
        for (const Condition& condition : c.conditions)
            ASSERT_TRUE(logic.add(condition));
        EXPECT_EQ(logic.isTrue(), c.holds);
    }
}

// A new list already counts as true, so creating it marks nothing. Changing the operator flips the
// state to false and repaints, while setting the same operator again changes nothing and must
// leave the owner alone.
TEST_F(EnableRules, AnEmptyListHoldsUntilItTurnsToAnyOf) {
    CondLogic logic(&owner);
    EXPECT_TRUE(logic.isTrue());
    EXPECT_FALSE(repainted());

    logic.combine(SubconditionOp::anyOf);
    EXPECT_FALSE(logic.isTrue());
    EXPECT_TRUE(repainted());

    logic.combine(SubconditionOp::anyOf);
    EXPECT_FALSE(repainted());
}

TEST_F(EnableRules, FollowTheHostAndRepaintOnlyWhenTheStateFlips) {
    CondLogic logic(&owner);
    // The switch starts off, so adding this condition takes the list from true, its empty state,
    // to false. That flip is the first repaint.
    ASSERT_TRUE(logic.add(rule(Type::equal, &saturation, 1)));
    EXPECT_FALSE(logic.isTrue());
    EXPECT_TRUE(repainted());

    saturation.setFromHost(1);
    EXPECT_TRUE(logic.isTrue());
    EXPECT_TRUE(repainted());

    // Neither call may repaint: the first repeats the current value and the second moves a
    // parameter that the list does not watch.
    saturation.setFromHost(1);
    drive.setFromHost(0.9);
    EXPECT_FALSE(repainted());

    saturation.setFromHost(0);
    EXPECT_FALSE(logic.isTrue());
    EXPECT_TRUE(repainted());
}

TEST_F(EnableRules, ForcingARuleThatHoldsEditsNothing) {
    setPlain(saturation, 1);
    // Drops whatever setPlain() logged, so that an empty log below speaks for forceEnable() alone.
    takeHostLog();
    CondLogic logic(&owner);
    ASSERT_TRUE(logic.add(rule(Type::equal, &saturation, 1)));

    logic.forceEnable();
    EXPECT_THAT(takeHostLog(), testing::IsEmpty());
}

// The second list has no part in the forcing. It turns true because it watches the same parameter,
// which shows that the edit reaches listeners in the usual way.
TEST_F(EnableRules, ForcingSwitchesTheParameterInOneGestureThatEveryRuleSees) {
    CondLogic logic(&owner);
    CondLogic otherWidget(nullptr);
    ASSERT_TRUE(logic.add(rule(Type::equal, &saturation, 1)));
    ASSERT_TRUE(otherWidget.add(rule(Type::equal, &saturation, 1)));
    // Adding the condition flipped the list to false and marked the owner; that mark must go
    // before the forcing is judged.
    repainted();

    logic.forceEnable();
    // The log holds the parameter's index and its normalized value, framed by one begin and one
    // end.
    EXPECT_EQ(takeHostLog(), (Log{"begin 3", "set 3 1.000000", "end 3"}));
    EXPECT_TRUE(saturation.value());
    EXPECT_TRUE(logic.isTrue());
    EXPECT_TRUE(otherWidget.isTrue());
    EXPECT_TRUE(repainted());
}

// With `forced` left as NaN, `equal` takes the operand, `notEqual` the maximum or else the
// minimum, and the ordered kinds the end of the range on their side. The candidate must then
// satisfy the rule, or the parameter stays as it was. So `greaterThan` 5 with 99 clamps to 12 and
// holds, whereas with 1 it is refused and the value stays 0. On `curve`, `notEqual` 4.5 is cut to
// 4, and the maximum 5 satisfies it.
TEST_F(EnableRules, ForcingSetsAValueThatSatisfiesTheRuleOrNothing) {
    const struct {
        Type kind;
        Parameter* parameter;
        double start;
        double value;
        double forced;
        bool holds;
        double result;
    } cases[] = {
        {Type::equal, &drive, 0, 5, nan, true, 5},
        {Type::notEqual, &drive, 0, 0, nan, true, 12},
        {Type::notEqual, &drive, 12, 12, nan, true, -12}, // the maximum itself: to the minimum
        {Type::lessThan, &drive, 5, 0, nan, true, -12},
        {Type::lessOrEqual, &drive, 0, -12, nan, true, -12},
        {Type::greaterThan, &drive, 0, 3, nan, true, 12},
        {Type::greaterOrEqual, &drive, 0, 3, nan, true, 12},
        {Type::lessThan, &drive, 5, -12, nan, false, 5}, // nothing lies below the minimum
        {Type::greaterThan, &drive, 0, 12, nan, false, 0},
        {Type::equal, &drive, 0, 20, nan, false, 0}, // out of range
        {Type::equal, &drive, 0, nan, nan, false, 0},
        {Type::greaterThan, &drive, 0, 5, 7, true, 7},
        {Type::greaterThan, &drive, 0, 5, 99, true, 12}, // clamped
        {Type::greaterThan, &drive, 0, 5, 1, false, 0},  // would not satisfy the rule
        {Type::alwaysFalse, &drive, 0, 0, 3, false, 0},
        {Type::equal, &curve, 0, 2.7, nan, true, 2},
        {Type::notEqual, &curve, 5, 5, nan, true, 0},
        {Type::notEqual, &curve, 4, 4.5, nan, true, 5},
        {Type::lessThan, &curve, 3, 0, nan, false, 3},
        {Type::lessThan, &curve, 3, 0.5, nan, false, 3}, // below 0 once cut to a whole number
        {Type::greaterThan, &curve, 3, 5, nan, false, 3},
        {Type::notEqual, &curve, 0, 0, 9, true, 5},
        {Type::equal, &weighting, 0, 2, nan, true, 2},
        {Type::equal, &saturation, 0, 1, nan, true, 1},
        {Type::equal, &saturation, 1, 0.5, nan, true, 0},
        {Type::notEqual, &saturation, 1, 1, nan, true, 0},
        {Type::greaterThan, &saturation, 0, 1, nan, false, 0},
        {Type::lessThan, &saturation, 1, 0, nan, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << int(c.kind) << " on " << c.parameter->name() << " from "
                     << c.start << " value " << c.value << " forced " << c.forced);
        setPlain(*c.parameter, c.start);
        // The starting value was set by an edit too, and its log entries must not mix with those
        // of the forcing.
        takeHostLog();
        const Condition condition = rule(c.kind, c.parameter, c.value, c.forced);

        // The returned flag, the value left behind and a fresh evaluation have to agree. A refusal
        // returns false and leaves the starting value.
        EXPECT_EQ(condition.forceEnable(), c.holds);
        EXPECT_EQ(plainOf(*c.parameter), c.result);
        EXPECT_EQ(condition.eval(), c.holds);
        // The expected edit is built from the parameter after the call, whose plain value was
        // checked just above. A refused forcing must leave the log empty, without even a begin and
        // end around nothing.
        const std::string index = std::to_string(c.parameter->index());
        const std::string normalized = std::to_string(float(c.parameter->getNormalized()));
        const Log edit = {"begin " + index, "set " + index + " " + normalized, "end " + index};
        EXPECT_EQ(takeHostLog(), c.holds ? edit : Log{});
    }
}

// A refused condition must neither count nor listen. The switch is off, so had the rule been taken
// the list would be false, and moving the switch on and off would have repainted the owner.
TEST_F(EnableRules, AThirteenthConditionIsRefused) {
    CondLogic logic(&owner);
    for (int i = 0; i < CondLogic::maxConditions; ++i)
        ASSERT_TRUE(logic.add(rule(Type::alwaysTrue, nullptr, 0)));

    EXPECT_FALSE(logic.add(rule(Type::equal, &saturation, 1)));
    EXPECT_TRUE(logic.isTrue());
    saturation.setFromHost(1);
    saturation.setFromHost(0);
    EXPECT_FALSE(repainted());
}

// Two of the conditions watch the same parameter, so the destructor is also tested on a parameter
// that the list mentions twice.
TEST_F(EnableRules, ARuleLeavesItsParametersWhenDestroyed) {
    Owned<CondLogic> logic = mallocNew<CondLogic>(&owner);
    ASSERT_TRUE(logic->add(rule(Type::equal, &saturation, 1)));
    ASSERT_TRUE(logic->add(rule(Type::greaterThan, &saturation, 0)));
    ASSERT_TRUE(logic->add(rule(Type::lessThan, &drive, 3)));
    logic.reset();
    // Forgets the repaint that adding the conditions caused.
    repainted();

    // A registration left behind would reach freed memory here.
    saturation.setFromHost(1);
    drive.setFromHost(1);
    EXPECT_FALSE(repainted());
}

// Adds nothing to the fixture; the separate suite name lets a test filter pick out the threaded
// tests.
class EnableRulesThreads : public EnableRules {};

TEST_F(EnableRulesThreads, TheStateEndsAtTheLastValuesThatTwoThreadsSet) {
    // Two threads move one watched parameter each, in rounds that they start together; after a
    // round the state must match the values that it left, whatever order the threads' own
    // evaluations took.
    CondLogic logic(&owner);
    // With any-of, either thread's parameter alone can decide the state, so a result based on one
    // stale value shows up.
    logic.combine(SubconditionOp::anyOf);
    ASSERT_TRUE(logic.add(rule(Type::equal, &saturation, 1)));
    ASSERT_TRUE(logic.add(rule(Type::greaterThan, &drive, 0)));
    // Conditions that never hold make an evaluation take longer, as a full list would.
    while (logic.add(rule(Type::equal, &curve, 99))) {
    }
    constexpr int rounds = 100000;
    // `started` is the number of rounds opened and `finished` counts two for each completed round.
    // Round 0 runs once `started` is 1 and is over when `finished` is 2.
    std::atomic<int> started = 0;
    std::atomic<int> finished = 0;
    const auto worker = [&](auto move) {
        return std::jthread([&, move] {
            for (int round = 0; round < rounds; ++round) {
                while (started.load() <= round)
                    std::this_thread::yield();
                move(round);
                ++finished;
            }
        });
    };
    // Each round ends on values that it picks from its number, after a change away from them.
    const auto on = [](int round) { return round % 3 == 0; };
    // The periods 3 and 5 mix the outcomes: rounds 0 to 3 end with both conditions true, the
    // drive's alone, neither, and the switch's alone.
    const auto driveUp = [](int round) { return round % 5 < 2; };
    // The opposite value is set first, so the last call in each round is a real change that has to
    // be evaluated.
    std::jthread host = worker([&](int round) {
        saturation.setFromHost(on(round) ? 0 : 1);
        saturation.setFromHost(on(round) ? 1 : 0);
    });
    std::jthread audio = worker([&](int round) {
        drive.setFromHost(driveUp(round) ? 0.1 : 0.9);
        drive.setFromHost(driveUp(round) ? 0.9 : 0.1);
    });
    int staleRound = -1;
    for (int round = 0; round < rounds && staleRound < 0; ++round) {
        ++started;
        while (finished.load() < 2 * (round + 1))
            static_cast<void>(logic.isTrue()); // as the drawing threads do
        // Both workers now wait for the next round, so the values are settled and a mismatch means
        // that an older evaluation was stored last.
        if (logic.isTrue() != (on(round) || driveUp(round)))
            staleRound = round;
    }
    // After an early exit the workers still wait for rounds that nobody opens. Without this,
    // join() would never return.
    started = rounds; // lets the threads run out
    host.join();
    audio.join();
    EXPECT_EQ(staleRound, -1);
}

// Lists fill up and are destroyed while the switch moves. The last one is added before the thread
// stops and must still end on the final value, 1.
TEST_F(EnableRulesThreads, ConditionsCanBeAddedWhileTheParameterMoves) {
    // A failed ASSERT returns early from the test; the jthread's destructor then requests the stop
    // and joins, so the loop still ends.
    std::jthread host([&](const std::stop_token& stop) {
        for (int i = 0; !stop.stop_requested(); ++i)
            saturation.setFromHost(i % 2);
        saturation.setFromHost(1);
    });
    for (int round = 0; round < 100; ++round) {
        CondLogic logic(&owner);
        for (int i = 0; i < CondLogic::maxConditions; ++i)
            ASSERT_TRUE(
                logic.add(rule(i % 2 ? Type::equal : Type::greaterOrEqual, &saturation, 1)));
    }
    CondLogic last(&owner);
    ASSERT_TRUE(last.add(rule(Type::equal, &saturation, 1)));
    host.request_stop();
    host.join();
    EXPECT_TRUE(last.isTrue());
}

// There is no final state to compare. The test has lists register, change operator and leave while
// the same parameters call back from another thread.
TEST_F(EnableRulesThreads, RulesComeAndGoWhileParametersMove) {
    auto host = test::repeatInBackground([this, i = 0]() mutable {
        saturation.setFromHost(++i % 2);
        drive.setFromHost((i % 7) / 7.0);
    });
    for (int round = 0; round < 500; ++round) {
        Owned<CondLogic> logic = mallocNew<CondLogic>(&owner);
        ASSERT_TRUE(logic->add(rule(Type::equal, &saturation, 1)));
        ASSERT_TRUE(logic->add(rule(Type::lessThan, &drive, 0)));
        logic->combine(SubconditionOp::anyOf);
    }
}

} // namespace
} // namespace varno
