/*
 * Feeds a recording to the plug-in block by block on a thread of its own and sleeps between blocks
 * to keep real time. Two lists cross between the threads under one lock: `automate` fills
 * `pending`, which the audio thread empties before each block, and the audio thread fills
 * `reports`, which `takeReports` empties. The plug-in is activated before the thread starts and
 * deactivated after it has ended.
 */
#include "host/live_playback.h"

#include "host/block.h"
#include "host/fail.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace devhost {

namespace {
constexpr std::size_t blockFrames = 512;
}

LivePlayback::LivePlayback(Plugin& plugin_, Audio loop_) : plugin(plugin_), loop(std::move(loop_)) {
    // Channels can be chosen only while the plug-in is inactive, so this comes before `activate`.
    if (!plugin.selectChannels(loop.channels.size()) ||
        !plugin.activate(loop.sampleRate, blockFrames))
        fail("the plug-in does not play the loop");
    audioThread = std::jthread([this](const std::stop_token& stop) { play(stop); });
}

LivePlayback::~LivePlayback() {
    audioThread.request_stop();
    // Without the join, `deactivate` could run in the middle of a `process` call.
    audioThread.join();
    plugin.deactivate();
}

void LivePlayback::automate(clap_id id, double value) {
    const std::scoped_lock held(lock);
    pending.push_back(paramValueEvent(id, value));
}

std::vector<std::string> LivePlayback::takeReports() {
    const std::scoped_lock held(lock);
    return std::exchange(reports, {});
}

void LivePlayback::play(const std::stop_token& stop) {
    using Clock = std::chrono::steady_clock;
    // At 48000 Hz a block of 512 frames lasts about 10.67 ms.
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(blockFrames) / loop.sampleRate));

    // A separate output keeps the loop intact for its next round.
    Audio output = loop;
    Block block(loop, output);
    block.inEvents.events.reserve(64);
    block.outEvents.events.reserve(256);
    auto due = Clock::now();
    for (std::size_t start = 0; !stop.stop_requested();) {
        {
            // Held only while the values are copied, not during `process`, so `automate` does not
            // wait for the plug-in.
            const std::scoped_lock held(lock);
            block.inEvents.events.clear();
            for (const clap_event_param_value_t& value : pending)
                block.inEvents.events.push_back({.param_value = value});
            pending.clear();
        }
        block.outEvents.events.clear();
        if (plugin.call(&clap_plugin_t::process, block.at(start, blockFrames)) ==
            CLAP_PROCESS_ERROR)
            fail("the plug-in refused a block");
        collect(block.outEvents);
        processed++;

        start += blockFrames;
        // Only whole blocks are played. With 192000 frames the last one starts at 191488; the next
        // start, 192000, wraps to 0.
        if (start + blockFrames > loop.frames())
            start = 0;
        // Counted on from the previous due time rather than from now, so processing time and late
        // wake-ups do not add up to a drift.
        due += blockTime;
        std::this_thread::sleep_until(due);
    }
}

void LivePlayback::collect(const EventList& out) {
    // Most useful for quiet blocks: they return without taking the lock.
    if (out.events.empty())
        return;
    const std::scoped_lock held(lock);
    for (const clap_event_any_t& e : out.events) {
        // Long enough for any line below: ten digits of identifier and a `%g` number stay well
        // under 64 characters.
        char line[64];
        switch (e.header.type) {
        case CLAP_EVENT_PARAM_GESTURE_BEGIN:
            std::snprintf(line, sizeof line, "begin %u", e.param_gesture.param_id);
            break;
        case CLAP_EVENT_PARAM_GESTURE_END:
            std::snprintf(line, sizeof line, "end %u", e.param_gesture.param_id);
            break;
        case CLAP_EVENT_PARAM_VALUE:
            std::snprintf(line, sizeof line, "value %u %g", e.param_value.param_id,
                          e.param_value.value);
            break;
        default:
            continue;
        }
        reports.emplace_back(line);
    }
}

} // namespace devhost
