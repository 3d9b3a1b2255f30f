/*
 * Exercises the priority queue alone, then the download manager against a local test server that
 * serves six small videos and one missing file. Each manager test queues files for fresh elements,
 * runs frames until a condition holds, then checks the local paths, the counts of requests the
 * server saw, or the log. Since downloads start and complete on the main thread, results appear
 * only while the test runs frames. The default limit of three slots shapes the cases: a fourth
 * file is the first that has to wait.
 */
#include "crosspromo/assets_download_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "assets/testing/assets_test_fixture.h"
#include "engine/testing/images.h"

namespace Quorvex::CrossPromo {
namespace {

// Order is by priority, then by enqueue number. The entries begin as a(2,0), b(2,1), c(1,2),
// d(2,3), and NaN is stored as infinity, so it comes last.
TEST(StablePriorityQueue, SmallestFirstFirstQueuedFirstAmongEqualsAndUpdates) {
  StablePriorityQueue<std::string> q;
  q.Enqueue("a", 2);
  q.Enqueue("b", 2);
  q.Enqueue("c", 1);
  q.Enqueue("d", 2);
  q.Enqueue("nan", std::numeric_limits<float>::quiet_NaN());
  EXPECT_THROW(q.Enqueue("a", 0), std::invalid_argument);
  // d keeps its number 3 and becomes (1,3): behind c(1,2), but ahead of a and b.
  q.UpdatePriority("d", 1);
  EXPECT_EQ(q.GetPriority("d"), 1);
  EXPECT_TRUE(q.Contains("b"));
  std::vector<std::string> order;
  while (q.Count()) order.push_back(q.Dequeue());
  EXPECT_EQ(order, (std::vector<std::string>{"c", "d", "a", "b", "nan"}));
  EXPECT_THROW(q.Dequeue(), std::out_of_range);
}

class CreativeDownloadTest : public Assets::Testing::AssetsTest {
 protected:
  // The manager is a member, so it is already constructed when this body fills the server and
  // starts the core.
  CreativeDownloadTest() {
    for (int i = 1; i <= 6; ++i)
      server.Serve("/v" + std::to_string(i) + ".mp4", "video " + std::to_string(i), "video/mp4");
    server.Serve("/missing.mp4", "none", "text/plain", 404);
    StartCore();
  }
  std::string Video(int i) { return server.Url("/v" + std::to_string(i) + ".mp4"); }
  std::shared_ptr<AdData> Element() { return std::make_shared<AdData>(); }
  AssetsDownloadManager manager;
};

// ctest-label: tsan
TEST_F(CreativeDownloadTest, AtMostTheLimitRunsAndTheNextStartsWhenOneFinishes) {
  std::vector<std::shared_ptr<AdData>> ads;
  for (int i = 1; i <= 4; ++i) {
    ads.push_back(Element());
    manager.QueueAssetDownload(Video(i), true, ads.back(), 2);
  }
  // No frame has run yet, so the first three files still hold their slots and the fourth waits.
  EXPECT_EQ(manager.activeDownloads(), 3);
  EXPECT_FALSE(manager.IsQueued(Video(1)));
  EXPECT_TRUE(manager.IsQueued(Video(4)));
  // The fourth file can start only after one of the others gives up its slot, so its path shows
  // that a finished download starts the next.
  ASSERT_TRUE(FramesUntil([&] { return !ads[3]->localContentAssetUrl.empty(); }));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(ads[i]->localContentAssetUrl.empty());
    EXPECT_TRUE(ads[i]->localContentAssetUrl.ends_with(".mp4"));
    // The path is made relative to the data directory before reading; element 0 must hold "video
    // 1".
    EXPECT_EQ(ReadDataFile(std::filesystem::relative(ads[i]->localContentAssetUrl, dataDir()).string()),
              "video " + std::to_string(i + 1));
  }
  EXPECT_EQ(manager.activeDownloads(), 0);
}

// ctest-label: tsan
TEST_F(CreativeDownloadTest, OneFileForTwoPlacementsIsDownloadedOnceAndReachesBoth) {
  auto first = Element(), second = Element(), host = Element();
  manager.QueueAssetDownload(Video(1), true, first, 2);
  manager.QueueAssetDownload(Video(1), true, second, 2);
  manager.QueueAssetDownload(Video(2), false, host, 2);
  // Waiting on the second element shows that the shared record serves more than the one that
  // created it.
  ASSERT_TRUE(FramesUntil([&] { return !second->localContentAssetUrl.empty() && host->HostAssetReady(); }));
  EXPECT_EQ(first->localContentAssetUrl, second->localContentAssetUrl);
  EXPECT_TRUE(host->localContentAssetUrl.empty()) << "a host page goes to the host path";
  EXPECT_EQ(server.Requests("/v1.mp4"), 1);
  // Asked for again after it arrived: handed over at once.
  auto late = Element();
  manager.QueueAssetDownload(Video(1), true, late, 2);
  EXPECT_EQ(late->localContentAssetUrl, first->localContentAssetUrl);
  EXPECT_EQ(server.Requests("/v1.mp4"), 1);
}

// ctest-label: tsan
TEST_F(CreativeDownloadTest, ASecondRequestForAWaitingFileHalvesItsPriority) {
  // These elements die at the end of each call. The record holds them weakly, so the downloads
  // still run and the slots stay taken.
  for (int i = 1; i <= 3; ++i) manager.QueueAssetDownload(Video(i), true, Element(), 2);  // the three slots
  manager.QueueAssetDownload(Video(4), true, Element(), 2);
  manager.QueueAssetDownload(Video(5), true, Element(), 2);
  manager.QueueAssetDownload(Video(5), true, Element(), 2);
  EXPECT_EQ(manager.QueuedPriority(Video(4)), 2);
  // The repeated request took file 5 from 2 to 1, while file 4 stays at 2.
  EXPECT_EQ(manager.QueuedPriority(Video(5)), 1);
  // The first slot that frees goes to the more urgent file, though it was queued later.
  ASSERT_TRUE(FramesUntil([&] { return !manager.IsQueued(Video(4)); }));
  auto lines = logs.Messages();
  // Gives the index of the file's start message, or lines.size() when there is none.
  auto started = [&](int i) {
    return std::find(lines.begin(), lines.end(),
                     "Downloading resource \"" + Video(i) + "\" from remote server...") -
           lines.begin();
  };
  EXPECT_LT(started(5), started(4));
  // Proves that file 4's message was found; with the check above, file 5's was found too.
  EXPECT_LT(started(4), static_cast<long>(lines.size()));
}

// ctest-label: tsan
TEST_F(CreativeDownloadTest, StoppingEmptiesTheWaitingQueueWhileRunningDownloadsFinish) {
  std::vector<std::shared_ptr<AdData>> ads;
  for (int i = 1; i <= 4; ++i) {
    ads.push_back(Element());
    manager.QueueAssetDownload(Video(i), true, ads.back(), 2);
  }
  // Files 1 to 3 are running here, so only file 4 is dropped.
  manager.StopAllDownloads();
  EXPECT_FALSE(manager.IsQueued(Video(4)));
  ASSERT_TRUE(FramesUntil([&] { return manager.activeDownloads() == 0; }));
  EXPECT_FALSE(ads[2]->localContentAssetUrl.empty());
  EXPECT_TRUE(ads[3]->localContentAssetUrl.empty());
  EXPECT_EQ(server.Requests("/v4.mp4"), 0);
}

// ctest-label: tsan
TEST_F(CreativeDownloadTest, AFailedDownloadLeavesTheElementNotReadyAndIsNotAskedForAgain) {
  auto ad = Element();
  ad->remoteContentAssetUrl = server.Url("/missing.mp4");
  manager.QueueAssetDownload(ad->remoteContentAssetUrl, true, ad, 2);
  ASSERT_TRUE(FramesUntil([&] { return manager.activeDownloads() == 0; }));
  EXPECT_FALSE(ad->ContentAssetReady());
  EXPECT_TRUE(logs.Contains("[CP] Could not download asset " + ad->remoteContentAssetUrl));
  manager.QueueAssetDownload(ad->remoteContentAssetUrl, true, Element(), 2);
  // Gives a repeated download the chance to start before the requests are counted.
  Frame(3);
  EXPECT_EQ(server.Requests("/missing.mp4"), 1);
  EXPECT_FALSE(manager.IsQueued(ad->remoteContentAssetUrl));
}

// ctest-label: tsan
TEST_F(CreativeDownloadTest, QueueingFromSeveralThreadsStartsOnTheMainThread) {
  std::vector<std::shared_ptr<AdData>> ads(6);
  for (auto& a : ads) a = Element();
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      // Thread t takes indexes 2t and 2t+1, so thread 1 queues files 3 and 4 and no element is
      // shared.
      for (int i = t * 2; i < t * 2 + 2; ++i) manager.QueueAssetDownload(Video(i + 1), true, ads[i], 2);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(manager.activeDownloads(), 0) << "nothing starts off the main thread";
  // Six files need two rounds of the three slots, so later starts are covered as well.
  ASSERT_TRUE(FramesUntil([&] {
    return std::all_of(ads.begin(), ads.end(), [](auto& a) { return !a->localContentAssetUrl.empty(); });
  }));
}

}  // namespace
}  // namespace Quorvex::CrossPromo
