#pragma once

#include "host/audio.h"
#include "host/plugin.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devhost {

/// A recording playing through the plug-in in a loop, in real time, on an audio thread of
/// its own: what a DAW does while the user works in the editor. Blocks of 512 frames are
/// processed at the pace of the sample rate; nothing is heard, the sound only moves the editor.
class LivePlayback {
public:
    /// Activates `plugin` for the loop's rate and channels and starts playing.
    LivePlayback(Plugin& plugin, Audio loop);
    LivePlayback(const LivePlayback&) = delete;
    LivePlayback& operator=(const LivePlayback&) = delete;
    /// Stops the audio thread, then the plug-in.
    ~LivePlayback();

    /// Reaches the plug-in at the start of the next block, as the host's automation does.
    void automate(clap_id id, double value);

    /// What the plug-in told the host since the last call, in order: "begin 3", "value 3 0.25",
    /// "end 3".
    std::vector<std::string> takeReports();
    /// Blocks processed so far.
    long blocks() const { return processed.load(); }

private:
    void play(const std::stop_token& stop);
    void collect(const EventList& out);

    Plugin& plugin;
    Audio loop;
    std::mutex lock; // guards the two lists below
    std::vector<clap_event_param_value_t> pending;
    std::vector<std::string> reports;
    std::atomic<long> processed = 0;
    std::jthread audioThread;
};

} // namespace devhost
