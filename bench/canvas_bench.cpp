#include "canvas/canvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using varno::Canvas;
using varno::RGBA;
using varno::vec2f;

constexpr int width = 600;
constexpr int height = 200;
constexpr float lineWidth = 1.5f;

/// A display's curve: 600 points across the picture, a slow swing with some faster detail.
std::vector<vec2f> displayCurve() {
    std::vector<vec2f> points;
    for (int i = 0; i < 600; ++i) {
        const float x = float(i) * (width - 1) / 599.0f;
        const float y = 100 + 70 * std::sin(0.013f * x) + 18 * std::sin(0.21f * x + 1);
        points.push_back({x, y});
    }
    return points;
}

/// The stroke from a to b as a rectangle of the line's width, square at the ends.
void addQuad(Canvas& canvas, vec2f a, vec2f b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float scale = 0.5f * lineWidth / std::sqrt(dx * dx + dy * dy);
    const float nx = dy * scale;
    const float ny = -dx * scale;
    canvas.moveTo(a.x + nx, a.y + ny);
    canvas.lineTo(a.x - nx, a.y - ny);
    canvas.lineTo(b.x - nx, b.y - ny);
    canvas.lineTo(b.x + nx, b.y + ny);
}

struct Scene {
    std::vector<RGBA> pixels = std::vector<RGBA>(width * height, RGBA{12, 16, 30, 255});
    varno::ImageRef<RGBA> image{width, height, width * 4, pixels.data()};
    std::vector<vec2f> curve = displayCurve();
    Canvas canvas;
};

/// As the displays draw lines: one path and one fill per segment.
void canvasCurveOfQuads(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.canvas.initialize(scene.image);
        scene.canvas.fillStyle(RGBA{255, 170, 40, 255});
        for (std::size_t i = 1; i < scene.curve.size(); ++i) {
            scene.canvas.beginPath();
            addQuad(scene.canvas, scene.curve[i - 1], scene.curve[i]);
            scene.canvas.fill();
        }
        benchmark::ClobberMemory();
    }
}

/// The same quads as one path and one fill.
void canvasCurveOfQuadsOnePath(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.canvas.initialize(scene.image);
        scene.canvas.fillStyle(RGBA{255, 170, 40, 255});
        scene.canvas.beginPath();
        for (std::size_t i = 1; i < scene.curve.size(); ++i)
            addQuad(scene.canvas, scene.curve[i - 1], scene.curve[i]);
        scene.canvas.fill();
        benchmark::ClobberMemory();
    }
}

/// A waveform strip's band under its elliptical gradient, over the whole picture.
void canvasGlowingBand(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        Canvas& canvas = scene.canvas;
        canvas.initialize(scene.image);
        varno::CanvasGradient& glow = canvas.createEllipticalGradient(
            0.5f * width, 0.5f * height, 1.1f * width, 0.5f * height, 0.6f * width);
        glow.addColorStop(0, RGBA{255, 255, 255, 240});
        glow.addColorStop(1, RGBA{255, 255, 255, 0});
        canvas.fillStyle(glow);
        canvas.beginPath();
        canvas.moveTo(scene.curve.front().x, scene.curve.front().y - 40);
        for (const vec2f p : scene.curve)
            canvas.lineTo(p.x, p.y - 40);
        // NOLINTNEXTLINE(modernize-loop-convert): clang 14 cannot deduce the reversed view
        for (auto p = scene.curve.rbegin(); p != scene.curve.rend(); ++p)
            canvas.lineTo(p->x, p->y + 40);
        canvas.fill();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(canvasCurveOfQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(canvasCurveOfQuadsOnePath)->Unit(benchmark::kMicrosecond);
BENCHMARK(canvasGlowingBand)->Unit(benchmark::kMicrosecond);

} // namespace
