#include <gtest/gtest.h>

#include "chart/rorovi.hpp"

namespace zyl {
namespace {

TEST(Chart, Constructs) { TROrovi c; }

}  // namespace
}  // namespace zyl
