/*
 * Collects colour stops and turns them into a lookup table only when the table is asked for.
 * Adding or clearing stops just sets `changed`; the next `lutLength` or `getLookup` sorts the
 * stops in place, picks a length from the steepest colour change and fills the spans between
 * neighbours. The span from `getLookup` points into the gradient's own buffer, so it must be
 * fetched again after the stops change.
 */
#include "canvas/gradient.h"

#include <algorithm>
#include <cstdlib>

namespace varno {
namespace {

constexpr int minTableLength = 32;
constexpr int maxTableLength = 1024;
constexpr float minStopDistance = 0.0005f; // closer stops are a jump and do not lengthen the table

int channel(std::uint32_t color, int index) noexcept {
    return static_cast<int>((color >> (8 * index)) & 255);
}

/// trunc(pos x length) within [0, length]; NaN gives 0.
int entryAt(float pos, int length) noexcept {
    const float scaled = pos * static_cast<float>(length);
    if (!(scaled > 0))
        return 0;
    return scaled >= static_cast<float>(length) ? length : static_cast<int>(scaled);
}

// Aims at one entry per unit of change in the fastest channel: black to white over half the range
// gives 255 / 0.5 = 510 entries.
int tableLength(std::span<const Gradient::Stop> stops) noexcept {
    int length = minTableLength;
    for (std::size_t k = 1; k < stops.size(); ++k) {
        const float d = stops[k].pos - stops[k - 1].pos;
        // Written as a negation so that a NaN distance is skipped too.
        if (!(d >= minStopDistance))
            continue;
        int m = 0;
        for (int i = 0; i < 4; ++i)
            m = std::max(m, std::abs(channel(stops[k].color, i) - channel(stops[k - 1].color, i)));
        const float steps = static_cast<float>(m) / d; // at most 255 / 0.0005
        const int u = steps >= maxTableLength ? maxTableLength : static_cast<int>(steps);
        length = std::max(length, u);
    }
    return length;
}

// Weights each channel on its own and rounds to nearest: 0 and 255 at g = 0.5 give 128. The sum
// stays below 256, so no channel spills into the next byte.
std::uint32_t mix(std::uint32_t previous, std::uint32_t next, float g) noexcept {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const float value = static_cast<float>(channel(next, i)) * g +
                            static_cast<float>(channel(previous, i)) * (1 - g) + 0.5f;
        word |= static_cast<std::uint32_t>(value) << (8 * i);
    }
    return word;
}

} // namespace

void Gradient::addStop(float pos, std::uint32_t color) noexcept {
    if (pos < 0)
        pos = 0;
    else if (pos > 1)
        pos = 1;
    stops.pushBack({color, pos});
    if ((color >> 24) < 255)
        opaque = false;
    changed = true;
}

void Gradient::reset() noexcept {
    stops.clear();
    changed = true;
    opaque = true;
}

int Gradient::lutLength() noexcept {
    if (changed)
        initLookup();
    return static_cast<int>(lookup.size());
}

std::span<const std::uint32_t> Gradient::getLookup() noexcept {
    if (changed)
        initLookup();
    return {lookup.data(), lookup.size()};
}

void Gradient::initLookup() noexcept {
    // Stable insertion sort: a stop moves before another only when its position is smaller.
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const Stop stop = stops[i];
        std::size_t j = i;
        for (; j > 0 && stop.pos < stops[j - 1].pos; --j)
            stops[j] = stops[j - 1];
        stops[j] = stop;
    }

    // Needs the sorted order, since a negative distance would be skipped.
    const int length = tableLength({stops.data(), stops.size()});
    lookup.resize(static_cast<std::size_t>(length));
    std::uint32_t* table = lookup.data();
    if (stops.empty()) {
        std::fill_n(table, length, 0u);
    } else {
        // Every entry below `b` is filled; a stop out of order (NaN) only moves `b` back.
        int b = entryAt(stops[0].pos, length);
        std::fill_n(table, b, stops[0].color);
        for (std::size_t k = 1; k < stops.size(); ++k) {
            const int e = entryAt(stops[k].pos, length);
            // `g` starts at 0 and stops short of 1, so the next stop's colour first appears at its
            // own entry `e`. Stops that share an entry fill nothing here, which makes a hard jump.
            for (int l = 0; l < e - b; ++l) {
                const float g = static_cast<float>(l) / static_cast<float>(e - b);
                table[b + l] = mix(stops[k - 1].color, stops[k].color, g);
            }
            b = e;
        }
        std::fill(table + b, table + length, stops.back().color);
    }
    changed = false;
}

} // namespace varno
