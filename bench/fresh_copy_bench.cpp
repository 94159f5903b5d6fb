// The floor of making one flat string of SIZE bytes in one go: a copy into
// memory the process has never touched (every page is a fault the kernel
// fills with zeros first) beside the same copy into memory already in use.
// Nothing of Pontis runs. The desktop bench prints the page's longest stall
// during a large capture against this: the engine's final string is one new
// allocation of the whole text, filled in one turn.
//
//   pontis_fresh_copy_bench SIZE [RUNS]   prints "fresh-copy-ms MEDIAN" and "warm-copy-ms MEDIAN"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsed_ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}

int main(int argc, char** argv)
{
    std::size_t const size = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : std::size_t(1) << 30;
    int const runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    auto map = [&] {
        void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
    };
    char* source = map();
    if (!size || !source) {
        std::fprintf(stderr, "fresh_copy_bench: cannot map %zu bytes\n", size);
        return 1;
    }
    std::memset(source, 'a', size);
    std::vector<double> fresh, warm;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        char* target = map();
        if (!target)
            return 1;
        std::memcpy(target, source, size);
        fresh.push_back(elapsed_ms(start));
        start = std::chrono::steady_clock::now();
        std::memcpy(target, source, size);
        warm.push_back(elapsed_ms(start));
        // The copy must be kept, or the compiler may drop it.
        if (target[size - 1] != 'a')
            return 1;
        ::munmap(target, size);
    }
    std::printf("fresh-copy-ms %.0f\nwarm-copy-ms %.0f\n", median(fresh), median(warm));
    return 0;
}
