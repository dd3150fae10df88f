// Timers on the engine's io_context.
#include <gtest/gtest.h>

#include <future>

#include <boost/asio/post.hpp>

#include "host/engine_loop.h"

namespace veltra {
namespace {

TEST(AsioTimerSourceTest, FiresUnlessCancelledOrDropped) {
  boost::asio::io_context context;
  AsioTimerSource timers(context);
  std::vector<std::string> fired;
  TimerHandle kept = timers.after(std::chrono::milliseconds(0), [&] { fired.push_back("kept"); });
  TimerHandle cancelled = timers.after(std::chrono::milliseconds(0), [&] { fired.push_back("cancelled"); });
  {
    // The handle is destroyed at the end of this block, before the context runs, and that alone
    // cancels its timer.
    TimerHandle dropped = timers.after(std::chrono::milliseconds(0), [&] { fired.push_back("dropped"); });
  }
  cancelled.cancel();
  // No callback can run before this call, so cancelling above is in time even with a delay of
  // zero. It returns once no work is left.
  context.run();
  EXPECT_EQ(fired, std::vector<std::string>{"kept"});
}

TEST(AsioTimerSourceTest, CancelAfterExpiryButBeforeTheCallbackRunsWins) {
  boost::asio::io_context context;
  AsioTimerSource timers(context);
  bool fired = false;
  TimerHandle handle;
  // The first handler runs while the timer has already expired; it cancels it.
  boost::asio::post(context, [&] { handle.cancel(); });
  // The posted handler holds the handle by reference, so it sees the value assigned here and not
  // the empty one. It was queued first and therefore runs ahead of the timer's callback.
  handle = timers.after(std::chrono::milliseconds(0), [&] { fired = true; });
  context.run();
  EXPECT_FALSE(fired);
}

TEST(EngineLoopTest, ExecutorRunsWorkOnTheEngineThread) {
  EngineLoop loop;
  loop.start();
  std::promise<bool> onEngine;
  loop.executor()([&] { onEngine.set_value(loop.onEngineThread()); });
  // Waiting on the future blocks the test thread until the work has run, so the captured
  // references stay valid.
  EXPECT_TRUE(onEngine.get_future().get());
  EXPECT_FALSE(loop.onEngineThread());
  // Stop asks the loop to end and join waits for its thread, so the order matters.
  loop.stop();
  loop.join();
}

}  // namespace
}  // namespace veltra
