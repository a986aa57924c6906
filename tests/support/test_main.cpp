// The entry point of every test executable, so that each runs the same way under ctest and by
// hand: Qt on its offscreen platform, and under AddressSanitizer an allocation that cannot be
// served (or asks for more than 8 GiB) returns null, so the containers' out-of-memory paths can
// be tested with real sizes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=8192";
}

// fontconfig keeps the patterns of font files that Qt adds to its database until the process
// ends.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
