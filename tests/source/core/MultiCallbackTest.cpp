/*
 * Checks that a joiner runs its final callback once all the callbacks it handed out have been
 * called, in whatever order.
 */
#include <gtest/gtest.h>

#include "core/MultiCallback.hpp"

namespace {

TEST(MultiCallback, FinalCallbackRunsOnceAfterTheLast) {
    int calls = 0;
    auto joiner = flx::make<MultiCallback>([&] { ++calls; });
    auto intro = joiner->add("introComplete");
    auto song = joiner->add("song:x");
    auto untitled = joiner->add();
    // Names carry their index in the order added, starting from 0; getFired() below lists them in
    // the order called.
    EXPECT_EQ(joiner->getUnfired(), (std::vector<std::string>{"0:introComplete", "1:song:x", "2:untitled"}));
    untitled();
    intro();
    intro();  // a second call changes nothing
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(joiner->numRemaining, 1);
    song();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(joiner->getFired(), (std::vector<std::string>{"2:untitled", "0:introComplete", "1:song:x"}));
    // One added after the end counts down again.
    auto late = joiner->add("late");
    // The count goes from 0 to 1 and back to 0, so the final callback runs a second time.
    late();
    EXPECT_EQ(calls, 2);
}

TEST(MultiCallback, CallbacksKeepTheJoinerAlive) {
    int calls = 0;
    std::function<void()> cb;
    {
        auto joiner = flx::make<MultiCallback>([&] { ++calls; });
        cb = joiner->add("a");
    }
    // The local reference is gone by now, so only the callback itself can be keeping the joiner
    // alive.
    cb();
    EXPECT_EQ(calls, 1);
}

}  // namespace
