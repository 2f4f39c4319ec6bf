#include "client/midi.h"

#include <algorithm>

namespace varno {
namespace {

constexpr std::size_t initialCapacity = 3;

/// How far `a` is ahead of `b`, on a counter that wraps around.
constexpr std::int32_t lead(std::uint32_t a, std::uint32_t b) noexcept {
    return static_cast<std::int32_t>(a - b);
}

} // namespace

MidiQueue::MidiQueue() {
    heap.reserve(initialCapacity);
}

void MidiQueue::clear() noexcept {
    framesElapsed = 0;
    insertionCounter = 0;
    heap.clear();
}

void MidiQueue::insertElement(MidiMessage message) {
    const std::uint32_t position = framesElapsed + static_cast<std::uint32_t>(message.offset);
    heap.pushBack({position, insertionCounter++, message});
    std::push_heap(heap.begin(), heap.end(), comesLater);
}

std::optional<MidiMessage> MidiQueue::popMinElement(int frames) noexcept {
    if (heap.empty())
        return std::nullopt;

    MidiMessage message = heap[0].message;
    message.offset = lead(heap[0].position, framesElapsed);
    if (message.offset >= frames)
        return std::nullopt;

    std::pop_heap(heap.begin(), heap.end(), comesLater);
    heap.popBack();
    return message;
}

bool MidiQueue::comesLater(const Entry& a, const Entry& b) noexcept {
    if (a.position != b.position)
        return lead(a.position, b.position) > 0;
    return lead(a.insertion, b.insertion) > 0;
}

} // namespace varno
