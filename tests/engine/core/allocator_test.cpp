// The programs allocate with jemalloc on transparent huge pages. The settings
// reach the allocator through a variable that nothing calls into, and the
// allocator only serves the program if it comes before the C library's:
// both can go wrong at link time without any error.
#ifdef LL_JEMALLOC

#include <jemalloc/jemalloc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string option(const char* name) {
    const char* value = nullptr;
    std::size_t size = sizeof value;
    if (mallctl(name, &value, &size, nullptr, 0) != 0 || !value) return "(unreadable)";
    return value;
}

std::uint64_t allocatedByThisThread() {
    std::uint64_t bytes = 0;
    std::size_t size = sizeof bytes;
    if (mallctl("thread.allocated", &bytes, &size, nullptr, 0) != 0) return 0;
    return bytes;
}

TEST(AllocatorTest, TheSettingsReachedTheAllocator) {
    EXPECT_EQ(option("opt.thp"), "always");
    EXPECT_EQ(option("opt.metadata_thp"), "always");
}

TEST(AllocatorTest, MallocAndNewAreServedByIt) {
    constexpr std::size_t kBytes = 1 << 20;
    const std::uint64_t before = allocatedByThisThread();
    // Kept in a volatile, or the compiler may drop the call with its free.
    void* volatile block = std::malloc(kBytes);
    const std::uint64_t afterMalloc = allocatedByThisThread();
    auto array = std::make_unique<char[]>(kBytes);
    const std::uint64_t afterNew = allocatedByThisThread();
    std::free(block);
    EXPECT_GE(afterMalloc - before, kBytes);
    EXPECT_GE(afterNew - afterMalloc, kBytes);
}

} // namespace

#endif
