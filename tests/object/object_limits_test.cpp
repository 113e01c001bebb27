// Each object writer's limits, planned without writing: formats whose offsets are 32 bits wide
// take every input that keeps the whole file below 4 GiB and refuse one byte more; 64-bit ELF
// takes inputs of any size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/object/layout.h"

namespace {

constexpr unsigned long long k4GiB = 1ULL << 32;

ObjectPlan Plan(const ObjectTarget& target, const BuildOptions& options,
                const std::vector<unsigned long long>& lengths) {
  std::vector<ObjectArray> arrays;
  for (size_t i = 0; i < lengths.size(); ++i)
    arrays.push_back({"a" + std::to_string(i), lengths[i]});
  using Planner =
      ObjectPlan (*)(const ObjectTarget&, const BuildOptions&, const std::vector<ObjectArray>&);
  constexpr Planner kPlanners[] = {PlanElf, PlanCoff, PlanMachO};
  return kPlanners[static_cast<int>(target.format)](target, options, arrays);
}

TEST(ObjectLimits, ThirtyTwoBitOffsetsReachTheLastByteBelow4GiB) {
  const char* targets[] = {"i686-linux-gnu",      "arm-linux-gnueabihf", "x86_64-w64-mingw32",
                           "i686-w64-mingw32",    "aarch64-w64-mingw32", "x86_64-apple-darwin",
                           "aarch64-apple-darwin"};
  for (const char* name : targets) {
    const ObjectTarget* target = FindTarget(name);
    ASSERT_NE(target, nullptr) << name;
    for (const bool extras : {false, true}) {
      SCOPED_TRACE(std::string(name) + (extras ? " --size --nul --align 64" : ""));
      BuildOptions options;
      options.sizeSymbols = options.terminator = extras;
      options.alignment = extras ? 64 : 0;
      // The largest length of a second input, after a small first one, that is taken.
      unsigned long long taken = 0, refused = 2 * k4GiB;
      while (refused - taken > 1) {
        const unsigned long long middle = taken + (refused - taken) / 2;
        (Plan(*target, options, {3, middle}).error.empty() ? taken : refused) = middle;
      }
      const ObjectPlan largest = Plan(*target, options, {3, taken});
      EXPECT_EQ(largest.error, "");
      EXPECT_LE(largest.size, k4GiB - 1) << "the file passes 4 GiB";
      EXPECT_GT(taken, k4GiB - 4096) << "refused long before the format's limit";
      const ObjectPlan oneMore = Plan(*target, options, {3, taken + 1});
      EXPECT_NE(oneMore.error.find("more than its 32-bit offsets reach"), std::string::npos)
          << oneMore.error;
      // Two inputs that fit alone but not together.
      EXPECT_NE(Plan(*target, options, {2500ULL << 20, 2500ULL << 20}).error, "");
    }
  }
}

TEST(ObjectLimits, SixtyFourBitElfTakesAnySize) {
  for (const char* name :
       {"x86_64-linux-gnu", "aarch64-linux-gnu", "riscv64-linux-gnu", "s390x-linux-gnu"}) {
    SCOPED_TRACE(name);
    BuildOptions options;
    options.sizeSymbols = true;
    const ObjectPlan plan = Plan(*FindTarget(name), options, {5 * k4GiB, 2500ULL << 20, 0});
    EXPECT_EQ(plan.error, "");
    EXPECT_GT(plan.size, 5 * k4GiB + (2500ULL << 20));
  }
}

}  // namespace
