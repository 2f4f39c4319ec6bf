/*
 * Pins down which registration a removal takes and what order it leaves, then has two background
 * threads walk the list while the main thread adds and removes guests.
 */
#include "core/listener_list.h"

#include "support/threads.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace varno {
namespace {

using testing::ElementsAre;

TEST(ListenerList, RemovingTakesOneRegistrationAndMovesTheLastIntoItsPlace) {
    int a = 1;
    int b = 2;
    int c = 3;
    ListenerList<int> list;
    const auto contents = [&] {
        std::vector<int> seen;
        list.forEach([&](int listener) { seen.push_back(listener); });
        return seen;
    };

    // The list starts as 1, 2, 2, 3. Removing a moves the final 3 to the front, removing it again
    // changes nothing, and removing b takes just one of its two entries.
    for (int* listener : {&a, &b, &b, &c})
        list.add(*listener);
    list.remove(a);
    EXPECT_THAT(contents(), ElementsAre(3, 2, 2));
    list.remove(a);
    list.remove(b);
    EXPECT_THAT(contents(), ElementsAre(3, 2));
}

TEST(ListenerListThreads, ListenersComeAndGoWhileOthersNotify) {
    using Counter = std::atomic<int>;
    ListenerList<Counter> list;
    Counter resident = 0;
    list.add(resident);

    const auto notifyAndCheck = [&] {
        bool sawResident = false;
        list.forEach([&](Counter& listener) {
            // A removed guest is set to -1000, so a late call would find a negative count. The
            // guests' vector also dies with the round, so no walker may touch a guest once remove
            // has returned.
            EXPECT_GE(listener++, 0) << "called after its removal";
            sawResident |= &listener == &resident;
        });
        EXPECT_TRUE(sawResident);
    };
    const std::jthread walkers[] = {test::repeatInBackground(notifyAndCheck),
                                    test::repeatInBackground(notifyAndCheck)};

    for (int round = 0; round < 20; ++round) {
        std::vector<Counter> guests(2 * round + 1); // so that the list keeps growing
        for (Counter& guest : guests)
            list.add(guest);
        // Waiting for the last guest to be called makes sure that the removals meet walkers
        // already using the grown list.
        ASSERT_TRUE(test::eventually([&] { return guests.back() > 0; }));
        for (Counter& guest : guests) {
            list.remove(guest);
            guest = -1000;
        }
    }
}

} // namespace
} // namespace varno
