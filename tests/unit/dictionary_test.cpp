// Dictionary: insertion order kept, keys unique, lookups right on both
// sides of the size where the index takes over.

#include "foundation/value.h"

#include <gtest/gtest.h>

using namespace pontis;

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlaceAtEverySize)
{
    for (std::size_t size : { 3u, 8u, 9u, 200u }) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        Dictionary d;
        for (std::size_t i = 0; i < size; ++i)
            d.set("k" + std::to_string(size - i), Value(static_cast<double>(i)));
        d.set("k1", "replaced");
        EXPECT_EQ(d.size(), size);
        std::size_t i = 0;
        for (auto const& [key, value] : d) {
            EXPECT_EQ(key, "k" + std::to_string(size - i));
            ++i;
        }
        EXPECT_EQ(d.get("k1"), Value("replaced"));
        EXPECT_EQ(d.get("k2"), Value(static_cast<double>(size - 2)));
        EXPECT_FALSE(d.contains("k0"));

        // After an erase, later keys are still found where they now are.
        EXPECT_TRUE(d.erase("k" + std::to_string(size)));
        EXPECT_FALSE(d.erase("k" + std::to_string(size)));
        EXPECT_EQ(d.size(), size - 1);
        EXPECT_EQ(d.begin()->first, "k" + std::to_string(size - 1));
        EXPECT_EQ(d.get("k1"), Value("replaced"));
        d.set("new", true);
        EXPECT_EQ(d.get("new"), Value(true));

        Dictionary copy = d;
        copy.set("k1", 5);
        EXPECT_EQ(copy.get("k1"), Value(5));
        EXPECT_EQ(d.get("k1"), Value("replaced"));
        EXPECT_FALSE(copy == d);
        copy.set("k1", "replaced");
        EXPECT_TRUE(copy == d);
    }
}
