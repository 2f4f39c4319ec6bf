/*
 * Plays the host's part towards a plug-in DLL: `main` picks one command by name and argument
 * count, and what it returns becomes the exit code. The commands that need the plug-in each make
 * their own `RawPlugin`. Requests go in through `command`, `exchangeParam` and the render calls,
 * while what the plug-in sends of its own accord gathers in `messages` and `reports`, so the code
 * looks at the newest entry right after the step that should cause it. `check` and `editor` count
 * misses in the shared `failures`. Audio is interleaved stereo, two floats a frame.
 */
#include "host/drum_hit.h"
#include "raw_plugin.h"
#include "wav.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// A development host for the FL Studio plug-in, never shipped. See `usage`.

namespace flhost {
namespace {

constexpr char usage[] = R"(usage: fl_host COMMAND ...
  check DLL                 drives every slot of the plug-in and checks its answers
  editor DLL PICTURE.bmp    opens the editor in a window of its own, drags across it, resizes it,
                            saves what it shows, and closes it
  presets DLL               prints the number of factory presets
  signal OUT.wav            writes the test recording that `render` and the Linux host share
  render DLL IN.wav PRESET OUT.wav
                            renders a recording with a factory preset, in blocks of 512, with the
                            latency taken out
  compare A.wav B.wav DB    fails when the two differ by more than DB relative to A's peak
  bench DLL [SECONDS]       times the rendering of SECONDS (default 30) of audio, best of five
)";

// In frames, not floats: a stereo buffer for one block holds 2 * 512 = 1024 values.
constexpr int blockFrames = 512;

// Host commands and messages, by number.
constexpr int showEditor = 0, announceCapabilities = 1, setBlockSize = 3, setSampleRate = 4,
              getEditorSizeLimits = 5, selectPreset = 9, setEnabled = 11, setPlaying = 12,
              resyncPosition = 13, getParamKind = 26, paramsByteSize = 49;
// These travel from the plug-in to the host, so their numbers are separate from the commands
// above: 9 and 13 occur in both lists with different meanings.
constexpr int msgSetPresetCount = 9, msgStartupNotice = 13, msgSetLatency = 30;

// Never reset, as a process runs a single command.
int failures = 0;

// A miss is printed and counted but does not stop the run. Where later steps depend on the
// condition, the caller has to test it again and return.
void expect(bool condition, const std::string& what) {
    std::printf("%s  %s\n", condition ? "ok  " : "FAIL", what.c_str());
    failures += condition ? 0 : 1;
}

// Parameter values cross the plug-in's interface as ints, so a float goes as its bit pattern and
// not as a rounded number. `std::bit_cast` is the way back.
int bitsOf(float x) {
    return std::bit_cast<int>(x);
}

// Searches from the back, so the newest announcement wins. The result is -1 when there has been
// none, which differs from an announced latency of 0.
int lastLatency(const RawPlugin& plug) {
    const auto last = std::find_if(plug.messages.rbegin(), plug.messages.rend(),
                                   [](const HostMessage& m) { return m.id == msgSetLatency; });
    return last == plug.messages.rend() ? -1 : static_cast<int>(last->value);
}

// The steps share one instance and lean on the state that earlier ones leave, such as the Gain of
// 3 dB, the sample rate and the number of messages, so moving one can change what a later one
// sees.
int check(const std::string& dll) {
    RawPlugin plug(dll);
    expect(plug.created(), "CreatePlugInstance makes an instance");
    if (!plug.created())
        return 1;
    expect(plug.abiVersion() == 1 && plug.fullName() == "Velmora" && plug.briefName() == "Velmora",
           "info record: version 1, name " + plug.fullName());
    expect(plug.flags() == 0x200000, "info flags 0x200000");
    expect(plug.paramCount() == 20, "20 parameters");
    expect(plug.tag() == 0x5EED && plug.editorWindow() == 0 && plug.monoFlag() == 0,
           "object fields");
    // Has to come before the first command, since a command may add messages and the notice is
    // expected to be the only one so far.
    expect(plug.messages.size() == 1 && plug.messages[0].id == msgStartupNotice, "startup notice");

    expect(plug.command(paramsByteSize) == 160 && plug.command(50) == 1, "commands 49 and 50");
    expect(plug.command(getParamKind, 7) == 1 && plug.command(getParamKind, 0) == 0,
           "parameter kinds");
    expect(plug.command(2) == 0 && plug.command(53) == 0 && plug.command(-1) == 0,
           "unknown commands answer 0");
    // The count comes back as a message and not as the command's result. It also serves further
    // down as the first preset index without a name.
    plug.command(announceCapabilities);
    const int presets = static_cast<int>(plug.messages.back().value);
    expect(plug.messages.back().id == msgSetPresetCount && presets > 1,
           "preset count " + std::to_string(presets));

    expect(plug.name(0, 0) == "Gain" && plug.name(0, 19) == "Dry Mix", "parameter names");
    // The last argument selects the operation: 1 sets the value, 2 only reads it, and the 0 passed
    // with a read is ignored.
    expect(plug.exchangeParam(0, bitsOf(3.0f), 1) == bitsOf(3.0f) &&
               plug.exchangeParam(0, 0, 2) == bitsOf(3.0f),
           "Gain set to 3 dB and read back");
    const std::string gainText = plug.name(1, 0);
    expect(gainText.starts_with("3.0") && gainText.ends_with("dB"), "value text " + gainText);
    // With 0x21 the value is a share of the parameter's range, 1 << 30 being the whole. So 1 << 29
    // is one half, which must turn the switch to 1, and 1 << 30 below must pick choice 2.
    expect(plug.exchangeParam(7, 1 << 29, 0x21) == 1 && plug.exchangeParam(7, 0, 2) == 1,
           "scaled switch");
    expect(plug.exchangeParam(5, 1 << 30, 0x21) == 2, "scaled choice");
    // Valid indices are 0 to 19, so 20 is the first one past the end.
    expect(plug.exchangeParam(20, 1234, 2) == 1234, "a bad index answers the value");
    expect(!plug.name(6, 0).empty() && plug.name(6, presets).empty(), "preset names");

    const std::vector<std::uint8_t> state = plug.saveState();
    expect(state.size() == 112 && std::memcmp(state.data(), "VFL0", 4) == 0 && state[4] == 104,
           "state record of 112 bytes");
    // `changed` keeps the bits of preset 1's Gain. The good state must replace that value with 3
    // dB, and the damaged one, loaded after the same preset, must leave exactly these bits.
    plug.command(selectPreset, 1);
    const int changed = plug.exchangeParam(0, 0, 2);
    plug.loadState(state);
    // States hold normalized values as 32-bit floats.
    const auto restored = std::bit_cast<float>(plug.exchangeParam(0, 0, 2));
    expect(std::abs(restored - 3.0f) < 1e-4f, "state restores Gain");
    std::vector<std::uint8_t> damaged = state;
    damaged[0] = 'X';
    plug.command(selectPreset, 1);
    plug.loadState(damaged);
    expect(plug.exchangeParam(0, 0, 2) == changed, "a damaged state changes nothing");

    std::vector<float> block(2 * blockFrames, 0.25f);
    plug.renderEffect(block.data(), block.data(), blockFrames);
    expect(lastLatency(plug) == 606, "latency 606 at 44100 Hz");
    // The latency is announced from within a render, and only when it is new: the second render at
    // the same settings must add no message of any kind.
    const std::size_t before = plug.messages.size();
    plug.renderEffect(block.data(), block.data(), blockFrames);
    expect(plug.messages.size() == before, "no second latency message");
    plug.command(setSampleRate, 0, 48000);
    // The renders that follow still pass 512 and then 3000 frames, so they also show that a call
    // may exceed the announced block size.
    plug.command(setBlockSize, 0, 256);
    plug.renderEffect(block.data(), block.data(), blockFrames);
    expect(lastLatency(plug) > 606, "48 kHz resets, latency " + std::to_string(lastLatency(plug)));
    plug.command(setPlaying, 0, 1);
    plug.command(resyncPosition);
    expect(plug.messages.back().id == 36 && plug.messages.back().index == -0x7FFFFFFC,
           "host time asked for");
    expect(plug.hostEvent(0, bitsOf(140.0f)) == 0, "tempo event");
    // One sine runs through the interleaved values, so left and right differ within a frame and
    // swapped channels would fail the exact comparison. At a block size of 256, 3000 frames make
    // 11 full blocks and a rest of 184.
    std::vector<float> source(2 * 3000);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<float>(std::sin(0.02 * double(i)));
    std::vector<float> out(source.size());
    plug.command(setEnabled, 0, 0);
    plug.renderEffect(source.data(), out.data(), 3000);
    expect(out == source, "bypass copies the source, also beyond the block size");
    plug.command(setEnabled, 0, 1);
    plug.renderEffect(source.data(), out.data(), 3000);
    // There is no reference for the processed sound here, so the check only rules out infinities
    // and NaN.
    bool finite = true;
    for (float x : out)
        finite = finite && std::isfinite(x);
    expect(finite, "a render of 3000 frames at a block size of 256");
    // Starts at 1 and not at 0, so that a slot which leaves the buffer untouched fails.
    std::vector<float> generated(2 * 64, 1.0f);
    plug.renderGenerator(generated.data(), 64);
    expect(std::all_of(generated.begin(), generated.end(), [](float x) { return x == 0; }),
           "the generator slot renders silence");

    plug.receiveMIDI(0x403C90);
    expect(plug.startVoice(1, 6000) == 0, "an effect starts no voice");
    plug.stopVoice(100);
    plug.freeVoice(1);
    expect(plug.emptySlotsAnswerZero(), "the empty slots");

    // The opposite of the knob drag in `editor`: a change made by the host must not come back as a
    // report, or the host would hear its own edits.
    const std::size_t reportsBefore = plug.reports.size();
    plug.exchangeParam(16, bitsOf(-6.0f), 1);
    expect(plug.reports.size() == reportsBefore, "host edits are not reported back");

    std::printf("%d failures\n", failures);
    return failures == 0 ? 0 : 1;
}

// Windows paint and react to posted input only while their thread's queue is read. `PeekMessageW`
// returns at once when the queue is empty, unlike `GetMessageW`, so the deadline is kept, and the
// short sleep avoids a busy loop.
void pumpMessages(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

bool savePicture(HWND window, const std::string& path) {
    // A client area starts at 0, 0, so `right` and `bottom` are its width and height. Both are 0
    // for a minimised window, which gives false.
    RECT area;
    GetClientRect(window, &area);
    const int width = area.right;
    const int height = area.bottom;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // `GetDIBits` requires that the bitmap is not selected into a device context, so the old
    // object goes back first. The copied pixels stay in `bitmap`.
    SelectObject(memory, previous);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height asks for the bottom row first, the order in which a BMP file stores its
    // rows.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // Rows of a BMP are padded to multiples of 4 bytes. At 4 bytes a pixel they already are, so
    // the buffer can go to the file as it is.
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly: 14 + 40 = 54 bytes. A picture of 100 x 50 makes
    // a file of 54 + 20000 = 20054 bytes.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&header, sizeof header, 1, out);
    std::fwrite(pixels.data(), 1, pixels.size(), out);
    // Closing writes out what is still buffered, so its result counts too.
    return std::fclose(out) == 0;
}

// Closing the window posts no quit message. The message loops here end by time and do not look for
// one.
LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(window, message, w, l);
}

int editor(const std::string& dll, const std::string& picture) {
    RawPlugin plug(dll);
    if (!plug.created())
        return 1;
    // The plug-in fills both arrays through the pointers passed as integers. `limits` holds the
    // smallest width and height, then the largest, and caps the resize further down.
    int limits[4] = {};
    int step[2] = {};
    plug.command(getEditorSizeLimits, reinterpret_cast<std::intptr_t>(limits),
                 reinterpret_cast<std::intptr_t>(step));
    expect(limits[0] > 0 && limits[0] <= limits[2] && limits[1] <= limits[3],
           "size limits " + std::to_string(limits[0]) + "x" + std::to_string(limits[1]) + " to " +
               std::to_string(limits[2]) + "x" + std::to_string(limits[3]));

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = parentProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"fl_host_parent";
    RegisterClassW(&windowClass);
    HWND parent =
        CreateWindowExW(0, L"fl_host_parent", L"fl_host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        1200, 900, nullptr, nullptr, windowClass.hInstance, nullptr);
    expect(parent != nullptr, "parent window");

    plug.command(showEditor, 0, reinterpret_cast<std::intptr_t>(parent));
    auto* const child = reinterpret_cast<HWND>(plug.editorWindow());
    expect(child && IsWindow(child) && GetParent(child) == parent, "editor opens in the parent");
    if (!child)
        return 1;
    // Gives the editor time to open and paint before its size is read and its picture taken.
    pumpMessages(1500);
    RECT area;
    GetClientRect(child, &area);
    std::printf("editor %ldx%ld\n", area.right, area.bottom);
    expect(savePicture(child, picture), "picture saved as " + picture);

    // Drags the "Gain" knob up. Where it sits, as a share of the editor's size.
    const int x = static_cast<int>(area.right * 0.343);
    const int y = static_cast<int>(area.bottom * 0.708);
    const int gainBefore = plug.exchangeParam(0, 0, 2);
    // Positions are relative to the editor's client area, with y growing downwards. Ten moves of 4
    // pixels end at y - 40, where the button is released, so the release itself adds no movement.
    PostMessageW(child, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    for (int d = 1; d <= 10; ++d) {
        PostMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 4 * d));
        pumpMessages(20);
    }
    PostMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(x, y - 40));
    pumpMessages(300);
    const auto gainAfter = std::bit_cast<float>(plug.exchangeParam(0, 0, 2));
    // The newest report must name parameter 0 and carry the very bits that a read returns, so the
    // editor, the report and the parameter agree.
    const bool reported = !plug.reports.empty() && plug.reports.back().index == 0 &&
                          plug.reports.back().value == bitsOf(gainAfter);
    expect(reported && gainAfter > std::bit_cast<float>(gainBefore),
           "a drag of the Gain knob reaches the host: " + std::to_string(plug.reports.size()) +
               " reports, Gain " + std::to_string(gainAfter) + " dB");
    // Takes off a four-character extension: "shot.bmp" becomes "shot-dragged.bmp".
    savePicture(child, picture.substr(0, picture.size() - 4) + "-dragged.bmp");

    // A quarter larger, within the plug-in's limits: a width of 800 with a maximum of 900 gives
    // min(900, 1000) = 900.
    const int wider = std::min(limits[2], static_cast<int>(area.right * 5 / 4));
    const int taller = std::min(limits[3], static_cast<int>(area.bottom * 5 / 4));
    SetWindowPos(child, nullptr, 0, 0, wider, taller, SWP_NOZORDER | SWP_NOMOVE);
    pumpMessages(1000);
    RECT resized;
    GetClientRect(child, &resized);
    expect(resized.right != area.right || resized.bottom != area.bottom,
           "resized to " + std::to_string(resized.right) + "x" + std::to_string(resized.bottom));
    savePicture(child, picture.substr(0, picture.size() - 4) + "-resized.bmp");

    plug.command(showEditor, 0, 0);
    pumpMessages(200);
    expect(plug.editorWindow() == 0 && !IsWindow(child), "editor closes");
    plug.command(showEditor, 0, reinterpret_cast<std::intptr_t>(parent));
    expect(plug.editorWindow() != 0, "and opens again");
    pumpMessages(300);
    // Destroying a window destroys its children, so the reopened editor goes with it while `plug`
    // still exists.
    DestroyWindow(parent);
    std::printf("%d failures\n", failures);
    return failures == 0 ? 0 : 1;
}

// Works in place on its own copy of the input. Rate, block size and preset are set before the
// first render, so that the latency it announces belongs to them.
StereoAudio render(RawPlugin& plug, StereoAudio input, int preset) {
    plug.command(setSampleRate, 0, static_cast<std::intptr_t>(input.sampleRate));
    plug.command(setBlockSize, 0, blockFrames);
    plug.command(selectPreset, preset);
    // The first render announces the latency; its frames are then taken out of the output.
    std::vector<float> silence(2 * blockFrames);
    plug.renderEffect(silence.data(), silence.data(), 0);
    const int latency = std::max(lastLatency(plug), 0);
    // The added silence pushes the delayed tail out. With 1000 frames and a latency of 606, 1606
    // are rendered in blocks of 512, 512, 512 and 70, and dropping the first 606 leaves 1000
    // aligned with the input.
    input.samples.resize(input.samples.size() + 2 * std::size_t(latency));
    for (int start = 0; start < input.frames(); start += blockFrames) {
        const int frames = std::min(blockFrames, input.frames() - start);
        float* at = input.samples.data() + 2 * std::size_t(start);
        plug.renderEffect(at, at, frames);
    }
    input.samples.erase(input.samples.begin(), input.samples.begin() + 2 * latency);
    return input;
}

// Returns 0 when close enough, 1 when not or when the lengths differ, and 2 when a file cannot be
// read. The measure is the single largest deviation, not an average, so one bad sample is enough
// to fail.
int compare(const std::string& a, const std::string& b, double limitDb) {
    StereoAudio first;
    StereoAudio second;
    if (!readWav(a, first) || !readWav(b, second)) {
        std::fprintf(stderr, "fl_host: cannot read %s or %s\n", a.c_str(), b.c_str());
        return 2;
    }
    if (first.samples.size() != second.samples.size()) {
        std::printf("FAIL  %s has %d frames, %s %d\n", a.c_str(), first.frames(), b.c_str(),
                    second.frames());
        return 1;
    }
    double peak = 0;
    double difference = 0;
    for (std::size_t i = 0; i < first.samples.size(); ++i) {
        peak = std::max(peak, std::abs(double(first.samples[i])));
        difference = std::max(difference, std::abs(double(first.samples[i]) - second.samples[i]));
    }
    // Identical files pass whatever the limit is, and the logarithm of 0 is avoided.
    if (difference == 0) {
        std::printf("ok    %s: peak %.4f, identical\n", b.c_str(), peak);
        return 0;
    }
    // A peak of 0.5 and a difference of 0.0005 give 20 * log10(0.001) = -60 dB, which passes a
    // limit of -50 and fails one of -70. The floor of 1e-30 prevents a division by zero when A is
    // silent.
    const double db = 20 * std::log10(difference / std::max(peak, 1e-30));
    const bool close = db <= limitDb;
    std::printf("%s  %s: peak %.4f, largest difference %.1f dB of it\n", close ? "ok  " : "FAIL",
                b.c_str(), peak, db);
    return close ? 0 : 1;
}

/// The workload of the engine's benchmark on Linux: preset 1 with a quarter of dry signal, stereo
/// drums at 48 kHz in blocks of 512.
int bench(const std::string& dll, double seconds) {
    RawPlugin plug(dll);
    if (!plug.created())
        return 1;
    constexpr int rate = 48000;
    constexpr int dryMix = 19;
    plug.command(setSampleRate, 0, rate);
    plug.command(setBlockSize, 0, blockFrames);
    plug.command(selectPreset, 1);
    plug.exchangeParam(dryMix, 1 << 28, 0x21);

    const std::vector<float> left = devhost::drumHit(rate, 1);
    const std::vector<float> right = devhost::drumHit(rate, 2);
    // A quarter of a second rounded down to whole blocks: 12000 / 512 gives 23, and 23 * 512 =
    // 11776 frames. `at` therefore returns exactly to 0 and no block reaches past the buffers.
    // Each drum hit must be at least this long.
    const int loopFrames = rate / 4 / blockFrames * blockFrames;
    std::vector<float> input(2 * std::size_t(loopFrames));
    for (int i = 0; i < loopFrames; ++i) {
        input[2 * i] = left[i];
        input[2 * i + 1] = right[i];
    }
    std::vector<float> output(input.size());
    // Rounded down to whole blocks: 30 s are 1440000 frames, or 2812 blocks.
    const int blocks = static_cast<int>(seconds * rate / blockFrames);
    double best = 1e30;
    // All runs use the same instance, so its state carries over from one to the next. The fastest
    // counts, being the one least disturbed by other work on the machine.
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0, at = 0; b < blocks; ++b, at = (at + blockFrames) % loopFrames)
            plug.renderEffect(&input[2 * std::size_t(at)], &output[2 * std::size_t(at)],
                              blockFrames);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("%.0f s of 48 kHz stereo in %.3f s (best of 5): %.1f times real time, %.1f ns "
                "per frame\n",
                seconds, best, seconds / best, best * 1e9 / (blocks * double(blockFrames)));
    return 0;
}

/// Prints the number of factory presets that the plug-in announces.
int presets(const std::string& dll) {
    RawPlugin plug(dll);
    plug.command(announceCapabilities);
    // Prints 0 when the plug-in has sent no message.
    std::printf("%d\n", plug.messages.empty() ? 0 : static_cast<int>(plug.messages.back().value));
    return 0;
}

/// Renders a WAV file through the plug-in with factory preset `preset` and writes the result.
int render(const std::string& dll, const std::string& from, int preset, const std::string& to) {
    StereoAudio input;
    // Read before the plug-in is loaded, so a bad path ends the command early.
    if (!readWav(from, input)) {
        std::fprintf(stderr, "fl_host: cannot read %s\n", from.c_str());
        return 2;
    }
    RawPlugin plug(dll);
    // Nothing is rendered or written without an instance. That case and a failed write both give
    // 2.
    return plug.created() && writeWav(to, render(plug, input, preset)) ? 0 : 2;
}

} // namespace
} // namespace flhost

// A known command with the wrong number of arguments matches no line and ends, like an unknown
// one, with the usage text and 2.
int main(int argc, char** argv) {
    using namespace flhost;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "" : args[0];
    if (command == "check" && args.size() == 2)
        return check(args[1]);
    if (command == "editor" && args.size() == 3)
        return editor(args[1], args[2]);
    if (command == "presets" && args.size() == 2)
        return presets(args[1]);
    if (command == "signal" && args.size() == 2)
        return writeWav(args[1], testSignal()) ? 0 : 2;
    if (command == "render" && args.size() == 5)
        return render(args[1], args[2], std::stoi(args[3]), args[4]);
    if (command == "compare" && args.size() == 4)
        return compare(args[1], args[2], std::stod(args[3]));
    if (command == "bench" && (args.size() == 2 || args.size() == 3))
        return bench(args[1], args.size() == 3 ? std::stod(args[2]) : 30);
    std::fputs(usage, stderr);
    return 2;
}
