// The chain of living application states: the newest one is current, and
// whatever order they end in, GetAppState never hands out one that ended.
#include "model/app/AppState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AppStateChain, StatesEndingInAnyOrderLeaveTheNewestLivingOneCurrent)
{
    CAppState& outside = GetAppState();
    auto first = std::make_unique<CAppState>();
    auto second = std::make_unique<CAppState>();
    EXPECT_EQ(&GetAppState(), second.get());
    // The older one ends first, under the newer one.
    first.reset();
    EXPECT_EQ(&GetAppState(), second.get());
    // The newer one then hands over to what was there before both, not to
    // the one that ended.
    second.reset();
    EXPECT_EQ(&GetAppState(), &outside);

    // In order, as ever.
    auto a = std::make_unique<CAppState>();
    auto b = std::make_unique<CAppState>();
    b.reset();
    EXPECT_EQ(&GetAppState(), a.get());
    a.reset();
    EXPECT_EQ(&GetAppState(), &outside);
}

}  // namespace
