/*
 * Records events from one or two threads and compares the exported JSON as text. Thread numbers
 * and time stamps differ from run to run, so outline replaces them before each comparison.
 */
#include "core/profiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace varno {
namespace {

/// The profile, with T for the thread number and time stamp that each event ends in.
std::string outline(IProfiler& profiler) {
    const std::span<const char> bytes = profiler.toBytes();
    std::string json(bytes.begin(), bytes.end());
    for (std::size_t at = 0; (at = json.find(R"("tid")", at)) != std::string::npos;) {
        // The starred conversions store nothing, and %n sets this to the number of characters
        // matched, which is the stretch that T replaces.
        int length = 0;
        std::sscanf(&json[at], R"("tid": %*[0-9], "ts": %*[0-9]%n)", &length);
        json.replace(at, length, 1, 'T');
        at += 2;
    }
    return json;
}

TEST(ProfilerThreads, ListsEachThreadsEventsInTheOrderOfFirstUse) {
    TraceProfiler profiler;
    profiler.category("gui").begin("draw");
    {
        // This thread never sets a category, so its "tick" is listed under "none" although the
        // main thread chose "gui". Its events follow the main thread's, whose "draw" came first.
        const std::jthread other([&] { profiler.end().instant("tick"); });
        profiler.end();
    }
    const std::string expected = R"([{ "name": "draw", "cat": "gui", "ph": "B", "pid": 0, T },
{ "ph": "E", "pid": 0, T },
{ "ph": "E", "pid": 0, T },
{ "name": "tick", "cat": "none", "ph": "i", "pid": 0, T }])";
    EXPECT_EQ(outline(profiler), expected);

    // The first export has closed the profile, so the second must come out unchanged.
    profiler.instant("too late");
    EXPECT_EQ(outline(profiler), expected);
}

TEST(Profiler, AnyNameGivesValidJson) {
    const std::string longName(400, 'x');
    TraceProfiler profiler;
    profiler.category("a\"b\\").instant(longName + "\n\xC3\xA9\xFF");
    EXPECT_EQ(outline(profiler), R"([{ "name": ")" + longName + "\\u000a\xC3\xA9\\ufffd" +
                                     R"(", "cat": "a\u0022b\u005c", "ph": "i", "pid": 0, T }])");
}

TEST(Profiler, WithoutEventsThereIsNothingToList) {
    TraceProfiler silent;
    EXPECT_EQ(outline(silent.category("unused")), "[]");
    NullProfiler null;
    EXPECT_EQ(outline(null.begin("draw").end()), "");
}

} // namespace
} // namespace varno
