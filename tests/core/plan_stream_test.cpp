// The plan of text filters made while its paths come a batch at a time.
#include "core/plan_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "core/run_plan.h"
#include "support/fake_env.h"

namespace jov {
namespace {

using test::FakeEnv;

struct Queue {
  TConvQueue q;
  FakeEnv env;
  void Add(std::uint8_t type, std::string p1 = {}, std::string p2 = {}) {
    q[q.count++] = {type, p1, p2};
    env.Use(type, std::move(p1), std::move(p2));
  }
};

// Hands paths over in batches of the sizes given, the last size again for the rest.
RunPlan Streamed(Queue& queue, const std::vector<std::string_view>& paths, const std::vector<std::size_t>& sizes,
                 std::shared_ptr<const void> texts = nullptr) {
  PlanStream stream(queue.env, queue.q);
  std::size_t at = 0;
  for (std::size_t k = 0; at < paths.size(); ++k) {
    const std::size_t n = std::min(sizes[std::min(k, sizes.size() - 1)], paths.size() - at);
    stream.Add(std::span(paths).subspan(at, n), texts);
    at += n;
  }
  return stream.Finish(paths, std::move(texts));
}

// However the paths come, the plan is the one BuildPlan makes of them all at once, the
// old paths viewed where they lie.
TEST(PlanStream, GivesThePlanOfTheWholeList) {
  Queue queue;
  queue.Add(1, "x_");
  queue.Add(3, "Track", "Song");
  queue.Add(6, "2");
  auto texts = std::make_shared<std::vector<std::string>>();
  for (int i = 0; i < 20000; ++i) {
    const std::string folder = "/m/f" + std::to_string(i % 13) + "/";
    texts->push_back(folder + (i % 5 == 0 ? "Track " : "a ") + std::to_string(i) + ".mp3");
  }
  const std::vector<std::string_view> paths(texts->begin(), texts->end());
  const RunPlan whole = BuildPlan(queue.env, queue.q, std::span(paths), texts, nullptr, false);
  for (const std::vector<std::size_t>& sizes : {std::vector<std::size_t>{20000}, {1, 0, 7, 4096}, {3}}) {
    const RunPlan plan = Streamed(queue, paths, sizes, texts);
    ASSERT_EQ(plan.steps.size(), paths.size());
    EXPECT_TRUE(plan.results.empty());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const PlanStep& s = plan.steps[i];
      ASSERT_EQ(s.OldPath(), whole.steps[i].OldPath()) << i;
      ASSERT_EQ(s.NewPath(), whole.steps[i].NewPath()) << i;
      ASSERT_EQ(s.NewName, whole.steps[i].NewName) << i;
      ASSERT_EQ(s.Folder.data(), paths[i].data()) << i;
    }
  }
  EXPECT_EQ(Streamed(queue, paths, {5000}).steps[5].NewPath(), "/m/f5/X_SONG 5.MP3");
}

// A routine that logs and then raises at file k: the lines of the files up to k, then
// the error, as if the files had been taken one by one.
TEST(PlanStream, LinesUpToTheFirstErrorThenTheError) {
  for (const std::size_t k : {std::size_t{0}, std::size_t{4999}, std::size_t{19999}}) {
    Queue queue;
    queue.Add(6, "9");                              // an unknown mode: one line a file of two characters or more
    queue.Add(6, "x");                              // not a number: raises for the same files
    std::vector<std::string> texts(20000, "/m/a");  // one character: neither
    for (std::size_t i = k; i < texts.size(); ++i) texts[i] = "/m/ab";
    const std::vector<std::string_view> paths(texts.begin(), texts.end());
    EXPECT_THROW(Streamed(queue, paths, {1000}), EConvertError) << k;
    EXPECT_EQ(queue.env.log, std::vector<std::string>{"[#] cnv_case: Whoa! Got lost in space!"}) << k;
  }
}

// Only text filters that number nothing run beside a scan; a stream dropped before it
// is finished ends its helper.
TEST(PlanStream, TakesTextFiltersOnlyAndEndsWhenDropped) {
  Queue text, numbers, tags;
  text.Add(1, "x_");
  numbers.Add(21, "#", "1, 1");
  tags.Add(8);
  const FileSystem& fs = RealFileSystem();
  EXPECT_TRUE(PlanStream::Streams(text.q, fs));
  EXPECT_FALSE(PlanStream::Streams(numbers.q, fs));
  EXPECT_FALSE(PlanStream::Streams(tags.q, fs));
  const std::vector<std::string> texts(50000, "/m/a");
  const std::vector<std::string_view> paths(texts.begin(), texts.end());
  {
    PlanStream stream(text.env, text.q);
    stream.Add(paths, nullptr);
  }
  PlanStream stream(text.env, text.q);
  stream.Add(std::span(paths).first(10), nullptr);
  EXPECT_THROW(stream.Finish(paths, nullptr), std::logic_error);
}

// What the paths view is kept while the stream lives: the caller's texts may go first
// (an error after the scan), and a helper may still be filtering them then.
TEST(PlanStream, KeepsWhatThePathsViewUntilItEnds) {
  Queue queue;
  queue.Add(1, "x_");
  for (const bool finish : {false, true}) {
    auto texts = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < 50000; ++i) texts->push_back("/m/f/a" + std::to_string(i));
    const std::vector<std::string_view> paths(texts->begin(), texts->end());
    PlanStream stream(queue.env, queue.q);
    stream.Add(paths, texts);
    texts.reset();
    if (finish) {
      EXPECT_EQ(stream.Finish(paths, nullptr).steps[49999].NewPath(), "/m/f/x_a49999");
    }
  }
}

}  // namespace
}  // namespace jov
