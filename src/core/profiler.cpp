/*
 * Writes each trace event as finished JSON text at the moment it is recorded. A call looks up the
 * calling thread's log, which is created on first use, and appends one event object to it. At the
 * end, toBytes joins the logs into a single array and keeps the result. Threads share only the
 * list of logs, so a thread that has its log records without locking.
 */
#include "core/profiler.h"

#include "core/clock.h"
#include "core/text.h"
#include "core/thread.h"

#include <array>
#include <cstdio>

namespace varno {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view eventSeparator = ",\n";

void appendJsonString(Vec<char>& json, std::string_view text) {
    json.pushBack('"');
    while (!text.empty()) {
        const char* start = text.data();
        const char32_t code = popCodePoint(text);
        if (code < ' ' || code == '"' || code == '\\' || code == replacementCharacter) {
            std::array<char, 16> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(code));
            json.append(std::string_view(escape.data()));
        } else {
            // popCodePoint has already moved `text` on, so this range is exactly the character's
            // original bytes.
            json.append({start, text.data()});
        }
    }
    json.pushBack('"');
}

} // namespace

struct TraceProfiler::ThreadLog {
    std::uintptr_t threadId = currentThreadId();
    ThreadLog* older = nullptr;
    OwnedText category{"none"};
    Vec<char> events;

    void recordNamed(char phase, std::string_view name) {
        openEvent();
        events.append(R"("name": )"sv);
        appendJsonString(events, name);
        events.append(R"(, "cat": )"sv);
        appendJsonString(events, category.view());
        events.append(", "sv);
        closeEvent(phase);
    }

    void recordEnd() {
        openEvent();
        closeEvent('E');
    }

    void openEvent() {
        if (!events.empty())
            events.append(eventSeparator);
        events.append("{ "sv);
    }

    void closeEvent(char phase) {
        std::array<char, 128> fields{};
        std::snprintf(fields.data(), fields.size(),
                      R"("ph": "%c", "pid": 0, "tid": %zu, "ts": %lld })", phase,
                      std::size_t{threadId}, static_cast<long long>(monotonicMicroseconds()));
        events.append(std::string_view(fields.data()));
    }
};

TraceProfiler::TraceProfiler() = default;
TraceProfiler::~TraceProfiler() = default;

IProfiler& TraceProfiler::category(std::string_view name) {
    logOfThisThread().category = OwnedText(name);
    return *this;
}

IProfiler& TraceProfiler::instant(std::string_view name) {
    logOfThisThread().recordNamed('i', name);
    return *this;
}

IProfiler& TraceProfiler::begin(std::string_view name) {
    logOfThisThread().recordNamed('B', name);
    return *this;
}

IProfiler& TraceProfiler::end() {
    logOfThisThread().recordEnd();
    return *this;
}

std::span<const char> TraceProfiler::toBytes() {
    // This lock does not cover the events, which threads append without it; hence recording must
    // have stopped.
    const ScopedLock lock(mutex);
    // Even a profile without events yields "[]", so a non-empty output means that it is finished.
    if (!output.empty())
        return output;

    output.pushBack('[');
    std::string_view separator;
    for (const Owned<ThreadLog>& log : logs) {
        if (log->events.empty())
            continue;
        output.append(std::exchange(separator, eventSeparator));
        output.append(log->events);
    }
    output.pushBack(']');
    return output;
}

TraceProfiler::ThreadLog& TraceProfiler::logOfThisThread() {
    const std::uintptr_t threadId = currentThreadId();
    for (ThreadLog* log = newestLog; log; log = log->older)
        if (log->threadId == threadId)
            return *log;

    // The search need not be repeated under the lock, since no other running thread can add a log
    // with this id.
    const ScopedLock lock(mutex);
    logs.pushBack(mallocNew<ThreadLog>());
    ThreadLog& log = *logs.back();
    log.older = newestLog;
    // Published last, because other threads walk the chain without the lock and must find `older`
    // set. The log stays put when `logs` grows, as only the owning pointers move.
    newestLog = &log;
    return log;
}

} // namespace varno
