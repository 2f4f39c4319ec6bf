#pragma once

#include "core/mutex.h"
#include "core/thread.h"
#include "core/vec.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace varno {

/// Borrowed listeners that any thread, the audio thread included, can notify without a lock while
/// others come and go.
///
/// The list is kept twice. Walkers use the live copy; a writer edits the spare, swaps the two,
/// waits for the old copy's walkers to leave and then repeats its edit there. So only writers ever
/// wait, and a listener is never called after `remove` has returned. For the same reason a
/// callback must not add to or remove from the list that called it.
template <class Listener>
class ListenerList {
public:
    /// A listener that is added twice is notified twice.
    void add(Listener& listener) {
        edit([&](Vec<Listener*>& listeners) { listeners.pushBack(&listener); });
    }

    /// Removes one registration, if there is any. The last listener takes its place.
    void remove(Listener& listener) {
        edit([&](Vec<Listener*>& listeners) {
            Listener** found = std::find(listeners.begin(), listeners.end(), &listener);
            if (found == listeners.end())
                return;
            *found = listeners.back();
            listeners.popBack();
        });
    }

    template <class Visit>
    void forEach(Visit visit) noexcept {
        Copy& copy = enterLiveCopy();
        for (Listener* listener : copy.listeners)
            visit(*listener);
        --copy.walkers;
    }

private:
    struct Copy {
        Vec<Listener*> listeners;
        std::atomic<int> walkers = 0;
    };

    Copy& enterLiveCopy() noexcept {
        for (;;) {
            const int index = live;
            ++copies[index].walkers;
            if (index == live)
                return copies[index];
            --copies[index].walkers; // swapped meanwhile: the writer may not have seen us
        }
    }

    template <class Change>
    void edit(Change change) {
        const ScopedLock lock(writerLock);
        const int old = live;
        change(copies[1 - old].listeners);
        live = 1 - old;
        while (copies[old].walkers != 0)
            yieldThread();
        change(copies[old].listeners);
    }

    std::array<Copy, 2> copies;
    std::atomic<int> live = 0;
    UncheckedMutex writerLock;
};

} // namespace varno
