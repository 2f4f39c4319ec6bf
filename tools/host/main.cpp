/*
 * Reads the command line, loads the plug-in with a factory preset and sends a recording through
 * it. `run` then takes one of two ways: it renders the whole recording offline, writes a WAV file
 * and prints levels, or it leaves the work to `playWithEditor`, which loops the recording on an
 * audio thread while the main thread serves the window. Errors along the way end the program
 * through `fail`. In both ways the objects are declared so that the library and the host outlive
 * the plug-in.
 */
#include "host/drum_loop.h"
#include "host/editor_window.h"
#include "host/fail.h"
#include "host/library.h"
#include "host/live_playback.h"
#include "host/plugin.h"
#include "host/preset_browser.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <thread>

// Renders a recording through the built plug-in, the way a DAW would load and drive it.

namespace devhost {
namespace {

constexpr char pluginFile[] = VELMORA_CLAP_FILE;
constexpr double drumLoopRate = 48000;

constexpr char usage[] = R"(usage: scripts/run [OPTION...] [INPUT.wav]
Renders a mono or stereo recording through Velmora. Without one, it renders a drum loop.

  --preset NAME   a factory preset, by name or number (default: More Dynamics)
  --output FILE   the WAV file to write (default: rendered.wav beside the plug-in)
  --editor        instead, opens the editor and plays the recording through the plug-in in a
                  loop, in real time and silently, until the window is closed; prints what the
                  editor tells the host
)";

struct Options {
    std::string preset = "More Dynamics";
    // `replace_filename` swaps only the last part of the path, so the result lands in the
    // plug-in's directory.
    std::string output = std::filesystem::path(pluginFile).replace_filename("rendered.wav");
    std::optional<std::string> input;
    bool editor = false;
};

Options parseOptions(std::span<char*> arguments) {
    Options options;
    // Maps each option that takes a value to the field it fills; another such option needs only a
    // row here.
    const std::map<std::string, std::string*> named = {{"--preset", &options.preset},
                                                       {"--output", &options.output}};

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i];
        if (argument == "--help") {
            std::fputs(usage, stdout);
            std::exit(EXIT_SUCCESS);
        }
        if (argument == "--editor") {
            options.editor = true;
            continue;
        }
        if (named.contains(argument)) {
            // Steps on to the value, so the loop does not read it as an argument of its own. The
            // value is taken as it is, even when it starts with "--".
            if (++i == arguments.size())
                fail(argument + " needs a value");
            *named.at(argument) = arguments[i];
        } else if (argument.starts_with("--") || options.input) {
            // Also reached by a second input file, since `input` is set by then.
            fail("unexpected argument " + argument + "; see --help");
        } else {
            options.input = argument;
        }
    }
    return options;
}

// Matches the name or the load key exactly, and the first hit wins. Every preset passed over is
// collected for the error message.
PresetEntry findPreset(const Library& library, const std::string& wanted) {
    const PresetBrowser browser(library.presetFactory());
    std::string choices;
    // When the browser gives no list, the loop runs over an empty one and the search ends in
    // `fail`.
    for (const PresetEntry& preset : browser.list().value_or(std::vector<PresetEntry>())) {
        if (preset.name == wanted || preset.loadKey == wanted)
            return preset;
        choices += "\n  " + preset.loadKey + "  " + preset.name;
    }
    fail("there is no preset \"" + wanted + "\". The presets are:" + choices);
}

void printRecording(const char* role, const std::string& name, const Audio& audio) {
    const Levels levels = measure(audio);
    std::printf("%-8s peak %6.1f dBFS, RMS %6.1f dBFS  %s\n", role, levels.peakDb, levels.rmsDb,
                name.c_str());
}

// Set by the signal handlers and polled by the editor's loop; a handler may do little more than
// store a flag.
std::atomic<bool> interrupted = false;

/// Until the window is closed or the program is interrupted.
void playWithEditor(const Library& library, const PresetEntry& preset, Audio loop) {
    Host host;
    // Null while there is no window, and `onResize` then refuses. The lambda captures the pointer
    // by reference, so it sees each change made below.
    EditorWindow* shown = nullptr;
    host.onResize = [&shown](std::uint32_t width, std::uint32_t height) {
        return shown && shown->grantResize(width, height);
    };
    Plugin plugin(library.createPlugin(host));
    if (!plugin.loadPreset(preset.loadKey))
        fail("the plug-in refused its preset \"" + preset.name + '"');

    // Locals are destroyed in reverse order: the window closes the editor first, then playback
    // stops its thread, then the plug-in goes, and the host last.
    LivePlayback playback(plugin, std::move(loop));
    EditorWindow window(plugin);
    // Set before `open`, so that a size the editor asks for while opening can already be granted.
    shown = &window;
    if (!window.open())
        fail("the plug-in did not open its editor");
    std::printf("Editor open, %u x %u, playing \"%s\". Close the window to end.\n", window.width(),
                window.height(), preset.name.c_str());

    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });
    // One round about every 15 ms: it follows granted resizes, handles X events and prints what
    // the audio thread has collected.
    while (!interrupted && window.handleEvents()) {
        for (const std::string& report : playback.takeReports())
            std::printf("%s\n", report.c_str());
        // Shows the lines at once even when the output goes to a pipe, where stdout is buffered in
        // full.
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    window.close();
    // The plug-in outlives the window, so later resize requests must not reach it.
    shown = nullptr;
}

void run(const Options& options) {
    // Declared first and so destroyed last, after the plug-in whose code it holds.
    const Library library(pluginFile);
    // Looked up before any audio is read, so a mistyped name fails early.
    const PresetEntry preset = findPreset(library, options.preset);
    const Audio input = options.input ? readAudioFile(*options.input) : drumLoop(drumLoopRate);
    if (options.editor) {
        playWithEditor(library, preset, input);
        return;
    }

    const Host host;
    Plugin plugin(library.createPlugin(host));
    if (!plugin.loadPreset(preset.loadKey))
        fail("the plug-in refused its preset \"" + preset.name + '"');
    // `render` works on a copy, which leaves `input` unchanged for the figures below.
    const Audio output = plugin.render(input);
    writeWavFile(options.output, output);

    std::printf("Plug-in: %s\n", pluginFile);
    std::printf("Preset:  %s\n", preset.name.c_str());
    // Dividing frames by the rate gives seconds: 192000 frames at 48000 Hz print as 4.00 s.
    std::printf("Audio:   %.2f s, %s, %.0f Hz; the latency of %u frames is taken out\n",
                static_cast<double>(input.frames()) / input.sampleRate,
                input.channels.size() == 1 ? "mono" : "stereo", input.sampleRate,
                plugin.call(&clap_plugin_latency_t::get));
    printRecording("Input:", options.input.value_or("a drum loop"), input);
    printRecording("Output:", options.output, output);
}

} // namespace
} // namespace devhost

// Skips the program's name: "run --editor a.wav" passes two arguments on.
int main(int argc, char** argv) {
    devhost::run(devhost::parseOptions({argv + 1, argv + argc}));
    return EXIT_SUCCESS;
}
