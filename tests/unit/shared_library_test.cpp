// A library opened at first use: its functions are found and callable, a
// library or a function that does not exist gives nothing, and the file it
// came from is the one the dynamic linker chose.

#include "foundation/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

using namespace pontis;

TEST(SharedLibrary, FindsAndCallsAFunctionOfALibraryOpenedOnFirstUse)
{
    SharedLibrary zlib("libz.so.1");
    using Version = char const*();
    auto* version = zlib.function<Version>("zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version(), "1.", 2), 0) << version();
    auto file = zlib.file();
    ASSERT_TRUE(file);
    EXPECT_TRUE(std::filesystem::exists(*file)) << *file;
    EXPECT_NE(file->find("libz.so.1"), std::string::npos) << *file;
}

TEST(SharedLibrary, WhatIsMissingGivesNothing)
{
    struct Case {
        char const* soname;
        char const* symbol;
    } const cases[] = {
        { "libpontis-no-such-library.so.7", "anything" },
        { "libz.so.1", "pontis_no_such_function" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.symbol);
        SharedLibrary library(c.soname);
        EXPECT_EQ(library.symbol(c.symbol), nullptr);
    }
    EXPECT_FALSE(SharedLibrary("libpontis-no-such-library.so.7").file());
}

TEST(SharedLibrary, ThreadsAskingAtOnceAllGetTheFunction)
{
    SharedLibrary zlib("libz.so.1");
    std::vector<void*> found(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = zlib.symbol("crc32"); });
    for (auto& thread : threads)
        thread.join();
    for (void* symbol : found)
        EXPECT_EQ(symbol, found[0]);
    EXPECT_NE(found[0], nullptr);
}
