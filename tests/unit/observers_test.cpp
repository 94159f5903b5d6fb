// The registry of a source's observers: ids, order, and observers that come
// and go while they are told.

#include "platform/observers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pontis::platform {

TEST(Observers, EveryObserverIsToldInTheOrderAdded)
{
    Observers<std::function<void(std::string const&)>> observers;
    std::vector<std::string> heard;
    auto first = observers.add([&](std::string const& notice) { heard.push_back("first " + notice); });
    auto second = observers.add([&](std::string const& notice) { heard.push_back("second " + notice); });
    // Ids start at 1, which leaves 0 free to mean no observer, as the next test uses it.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    observers.notify("moved");
    EXPECT_EQ(heard, (std::vector<std::string> { "first moved", "second moved" }));
    heard.clear();
    observers.remove(first);
    // Removing an id a second time, or one that was never given, has no effect and leaves the
    // other observer in place.
    observers.remove(first);
    observers.remove(99);
    observers.notify("resized");
    EXPECT_EQ(heard, std::vector<std::string> { "second resized" });
    EXPECT_EQ(observers.size(), 1u);
    // Ids are never given twice.
    observers.remove(second);
    // The registry is empty at this point and still hands out 3, so an old id can never remove a
    // newer observer.
    EXPECT_EQ(observers.add([](std::string const&) {}), 3u);
}

TEST(Observers, ObserversMayComeAndGoWhileTold)
{
    Observers<std::function<void()>> observers;
    std::vector<std::string> heard;
    Observers<std::function<void()>>::Id self = 0, later = 0;
    // The lambda reads self when it is told, after add has returned and filled it in. It then
    // removes itself while it is still running, so the registry must keep the callable alive until
    // the call ends.
    self = observers.add([&] {
        heard.push_back("self");
        observers.remove(self);
        later = observers.add([&] { heard.push_back("later"); });
    });
    observers.add([&] { heard.push_back("other"); });
    // The observers there were when the notice came are told, all of them.
    observers.notify();
    EXPECT_EQ(heard, (std::vector<std::string> { "self", "other" }));
    heard.clear();
    observers.notify();
    // The observer added during the first notice is heard from the second one on, after 'other',
    // which was added before it.
    EXPECT_EQ(heard, (std::vector<std::string> { "other", "later" }));
    EXPECT_NE(later, 0u);
}

TEST(Observers, ThreadsMayAddAndNotifyTogether)
{
    Observers<std::function<void()>> observers;
    std::atomic<int> told { 0 };
    std::thread adder([&] {
        for (int i = 0; i < 1000; ++i)
            observers.remove(observers.add([&] { ++told; }));
    });
    for (int i = 0; i < 1000; ++i)
        observers.notify();
    // The thread uses the local registry and counter by reference, so it has to end before they
    // go. How often told was raised depends on timing and is not checked; the size is certain, as
    // each add is paired with a remove.
    adder.join();
    EXPECT_EQ(observers.size(), 0u);
}

}
