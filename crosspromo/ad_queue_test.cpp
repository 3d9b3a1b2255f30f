/*
 * Checks how AdQueue picks, remembers, skips and wraps, using elements whose local paths are
 * filled in by hand instead of being downloaded. An element counts as waiting while those paths
 * are empty, so a test makes it ready by writing them. The single-threaded tests pass no download
 * manager, so nothing is fetched. The last test adds a real manager and a second thread to
 * exercise the locks that guard the paths.
 */
#include "crosspromo/ad_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "crosspromo/ad_filter.h"
#include "crosspromo/assets_download_manager.h"
#include "engine/testing/engine_test.h"

namespace Quorvex::CrossPromo {
namespace {

// Refuses the bundle identifiers it is given.
class RefusingFilter : public IAdFilter {
 public:
  std::set<std::string> refused;
  void Initialize() override {}
  void Deinitialize() override {}
  bool CanShowAd(const AdFilterArgs& args) override { return !refused.contains(args.bundleId); }
};

// With `downloaded` false both local paths stay empty, which the queue reads as files still
// missing. With `host` false the element has no host page at all, neither remote nor local. The
// remote addresses point at the loopback interface, so a fetch never leaves the machine.
std::shared_ptr<AdData> Element(const std::string& name, bool downloaded, bool host = true) {
  auto e = std::make_shared<AdData>();
  e->internalIdentifier = name;
  e->name = name;
  e->remoteContentAssetUrl = "http://127.0.0.1/" + name + ".png";
  if (host) e->remoteHostAssetUrl = "http://127.0.0.1/" + name + ".html";
  if (downloaded) {
    e->localContentAssetUrl = "/tmp/" + name + ".png";
    if (host) e->localHostAssetUrl = "/tmp/" + name + ".html";
  }
  return e;
}

// Picking is not a plain query: it can change the queue's remembered elements, so the order of
// Pick calls within a test matters. "-" stands for a null result.
std::string Pick(AdQueue& q, bool requireHost = true) {
  auto e = q.GetNextReadyQueueElement(requireHost, true);
  return e ? e->name : "-";
}

TEST(AdQueue, NothingIsPickedBeforeAnyElementIsReady) {
  RefusingFilter filter;
  AdQueue q("default", &filter, nullptr);
  EXPECT_EQ(Pick(q), "-");
  q.Add(Element("a", false));
  EXPECT_EQ(Pick(q), "-");
  EXPECT_FALSE(q.HasReadyElement(false, true));
  EXPECT_FALSE(q.isAnyAdReady());
}

TEST(AdQueue, AnElementWaitingForItsFilesIsRememberedAndPickedFirstOnceReady) {
  AdQueue q("default", nullptr, nullptr);
  auto a = Element("a", true), b = Element("b", false), c = Element("c", true);
  q.Add(a);
  q.Add(b);
  q.Add(c);
  EXPECT_EQ(Pick(q), "a");
  q.Advance();  // the index is on b now
  // The scan starts at b (index 1), finds its files missing, remembers 1 and goes on to c at index
  // 2.
  EXPECT_EQ(Pick(q), "c");
  EXPECT_EQ(q.notReadyElements(), std::vector<int>{1});
  EXPECT_EQ(Pick(q), "c") << "without an impression the same element comes again";
  // The paths are written without LockElements because this queue has no manager and no other
  // thread reads them.
  b->localContentAssetUrl = "/tmp/b.png";
  b->localHostAssetUrl = "/tmp/b.html";
  EXPECT_TRUE(q.HasReadyElement(false, true));
  EXPECT_EQ(q.notReadyElements(), std::vector<int>{1}) << "asking for availability changes nothing";
  // The remembered b now comes before c, although the scan had already gone past it, and its index
  // leaves the remembered list.
  EXPECT_EQ(Pick(q), "b");
  EXPECT_TRUE(q.notReadyElements().empty());
  // Taking b from the remembered list did not bring the current index back to it, so the scan
  // gives c again.
  EXPECT_EQ(Pick(q), "c");
}

TEST(AdQueue, AdvancingWrapsAroundTheQueue) {
  AdQueue q("default", nullptr, nullptr);
  for (const char* n : {"a", "b", "c"}) q.Add(Element(n, true));
  std::vector<std::string> seen;
  // Five rounds over three elements: after the third Advance the index is past c, and the fourth
  // pick wraps to a.
  for (int i = 0; i < 5; ++i) {
    seen.push_back(Pick(q));
    q.Advance();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
}

TEST(AdQueue, WhatMakesAnElementUnsuitable) {
  struct Case {
    const char* name;
    std::shared_ptr<AdData> element;
    bool requireHost;
    bool refused;
    bool picked;
  };
  // The local paths stay filled in here, so the case shows that a local file is not enough when
  // the element names no remote creative.
  auto noContent = Element("x", true);
  noContent->remoteContentAssetUrl.clear();
  for (const Case& c : {
           Case{"ready", Element("x", true), true, false, true},
           Case{"installed app", Element("x", true), true, true, false},
           Case{"no host page where one is required", Element("x", true, false), true, false, false},
           Case{"embedded square: no host page needed", Element("x", true, false), false, false, true},
           Case{"no creative file", noContent, false, false, false},
           Case{"files not downloaded", Element("x", false), true, false, false},
       }) {
    SCOPED_TRACE(c.name);
    RefusingFilter filter;
    if (c.refused) filter.refused.insert("x");
    // A new filter and queue for each case keep remembered indexes and refusals from leaking into
    // the next one.
    AdQueue q("default", &filter, nullptr);
    q.Add(c.element);
    EXPECT_EQ(Pick(q, c.requireHost), c.picked ? "x" : "-");
  }
}

TEST(AdQueue, AQueueOfInstalledAppsNeverYieldsAnAd) {
  RefusingFilter filter;
  AdQueue q("default", &filter, nullptr);
  for (const char* n : {"a", "b"}) {
    filter.refused.insert(n);
    q.Add(Element(n, true));
  }
  // Three rounds on two elements take the index past the end, so the pick must also give up after
  // one turn when it starts from a wrapped index.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Pick(q), "-");
    q.Advance();
  }
}

// Download completions write the elements' paths on the main thread while another thread picks
// and queues: every read and write holds the locks.
using AdQueueThreads = engine::testing::EngineTest;

// ctest-label: tsan
TEST_F(AdQueueThreads, PicksOnAnotherThreadWhileFilesArrive) {
  // Declared before the queue, which keeps a plain pointer to it: locals are destroyed in reverse
  // order, so the manager outlives the queue.
  AssetsDownloadManager downloads;
  AdQueue q("default", nullptr, &downloads);
  std::vector<std::shared_ptr<AdData>> elements;
  for (int i = 0; i < 50; ++i) {
    elements.push_back(Element("e" + std::to_string(i), false));
    q.Add(elements.back());
  }
  std::thread picker([&] {
    for (int i = 0; i < 500; ++i) {
      q.GetNextReadyQueueElement(true, true);
      q.HasReadyElement(false, true);
      // Advances at 0, 10, 20 and so on up to 490, 50 times in all, so the index keeps moving
      // while paths are being written.
      if (i % 10 == 0) q.Advance();
    }
  });
  for (auto& e : elements) {
    // Taken anew for each element, so the picker can get in between two of them. Both paths are
    // written under one hold, so a reader that takes the lock never sees an element with just one
    // of them set.
    auto lock = downloads.LockElements();
    e->localContentAssetUrl = "/tmp/c";
    e->localHostAssetUrl = "/tmp/h";
  }
  // The picker uses the locals by reference, and destroying a thread that is still joinable ends
  // the program, so it has to be joined before the test returns.
  picker.join();
  Frame();
  EXPECT_TRUE(q.HasReadyElement(true, true));
}

}  // namespace
}  // namespace Quorvex::CrossPromo
