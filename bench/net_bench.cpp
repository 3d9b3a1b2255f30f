// Downloads from a server on 127.0.0.1, in one run:
//   BM_Download/<MB>       the file downloader on the runtime's network thread (MB/s as
//                          bytes_per_second); "main_us" is the main thread's CPU time per completed
//                          download (starting it, the frames' network steps, the rename);
//   BM_CurlProgram/<MB>    `curl -s -o FILE URL` of the same file, the peer to compare with;
//   BM_CreativeDownloads   100 small files through the creative download manager with the limit 3,
//                          headless frames until every element has its path (total time).

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "assets/i_assets_service.h"
#include "crosspromo/assets_download_manager.h"
#include "engine/core/runtime.h"
#include "engine/net/file_downloader.h"
#include "engine/testing/local_http_server.h"
#include "framework/core/core.h"

namespace {

namespace fs = std::filesystem;

// Created on first use, shared by the benchmarks and not deleted, so its files stay available
// until the process ends.
engine::testing::LocalHttpServer& Server() {
  static auto* server = [] {
    auto* s = new engine::testing::LocalHttpServer(true);
    // The shift by 20 makes these binary megabytes: 1 gives 1,048,576 bytes. The byte counts
    // reported below use the same shift.
    for (int mb : {1, 50}) s->Serve("/file" + std::to_string(mb), std::string(std::size_t(mb) << 20, 'w'));
    for (int i = 0; i < 100; ++i)
      s->Serve("/small" + std::to_string(i) + ".png", std::string(2048, 'p'), "image/png");
    return s;
  }();
  return *server;
}

std::string BenchFolder() {
  // mkdtemp replaces the X's in this buffer and creates the folder; the caller removes it when
  // done.
  std::string pattern = (fs::temp_directory_path() / "wendlow-net-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// CPU time of the calling thread, so neither its waiting nor the work of the network thread
// counts. Use the difference of two readings: 1 s and 500,000 ns read as 1,000,500.
double ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

void BM_Download(benchmark::State& state) {
  const int mb = static_cast<int>(state.range(0));
  const std::string url = Server().Url("/file" + std::to_string(mb));
  const std::string folder = BenchFolder();
  double mainMicros = 0;
  {
    engine::RuntimeOptions options;
    options.dataDir = folder;
    options.logToConsole = false;
    engine::Runtime runtime(options);
    for (auto _ : state) {
      const double before = ThreadCpuMicros();
      // Each download replaces the last one's file, as a refreshed cache entry does.
      engine::net::FileDownloader d(url, "file.bin", folder, 120000);
      d.overwriteIfExists = true;
      d.Start();
      while (!d.isDone()) runtime.Frame();
      // Taken before d goes out of scope, so its destructor counts in the benchmark's real time
      // but not in main_us.
      mainMicros += ThreadCpuMicros() - before;
      if (d.status() != engine::net::FileDownloaderStatusCode::Success)
        state.SkipWithError(d.error().c_str());
    }
  }
  state.SetBytesProcessed(state.iterations() * (std::int64_t(mb) << 20));
  state.counters["main_us"] = mainMicros / static_cast<double>(state.iterations());
  // The runtime ended with the block above, so it is gone before its data folder is deleted.
  fs::remove_all(folder);
}
// Real time is needed because the transfer runs on another thread; the main thread's CPU time
// would give a rate that is far too high.
BENCHMARK(BM_Download)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlProgram(benchmark::State& state) {
  const int mb = static_cast<int>(state.range(0));
  const std::string folder = BenchFolder();
  // Asking for the URL here also starts the server before the timed loop.
  const std::string command =
      "curl -s -o " + folder + "/file.bin " + Server().Url("/file" + std::to_string(mb));
  // Starting a shell and the curl process is part of the time, which weighs more on the 1 MB file
  // than on the 50 MB one.
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("curl failed (is the curl program installed?)");
  state.SetBytesProcessed(state.iterations() * (std::int64_t(mb) << 20));
  fs::remove_all(folder);
}
BENCHMARK(BM_CurlProgram)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CreativeDownloads(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A new folder and runtime for each round, so no creative is already there from the round
    // before.
    const std::string folder = BenchFolder();
    {
      engine::RuntimeOptions options;
      options.dataDir = folder;
      options.logToConsole = false;
      options.logToFile = false;
      engine::Runtime runtime(options);
      // The configuration has to be in place before Initialize reads it. Automatic start is
      // switched off, so the explicit call below starts the core.
      Quorvex::Core::UseLocalConfigText(
          R"({"servicesFacade":{"initializeCoreAutomatically":false},"CoreAssets":{}})");
      Quorvex::Core::Initialize();
      Quorvex::CrossPromo::AssetsDownloadManager manager;
      std::vector<std::shared_ptr<Quorvex::CrossPromo::AdData>> ads;
      state.ResumeTiming();
      for (int i = 0; i < 100; ++i) {
        ads.push_back(std::make_shared<Quorvex::CrossPromo::AdData>());
        manager.QueueAssetDownload(Server().Url("/small" + std::to_string(i) + ".png"), true, ads.back(), 2);
      }
      // The arrival of a file shows in its ad's local path, which this polls after each frame,
      // stopping at the first ad still without one.
      auto allReady = [&] {
        for (auto& a : ads)
          if (a->localContentAssetUrl.empty()) return false;
        return true;
      };
      int frames = 0;
      // The frame limit ends a round in which a download never arrives; the check after the loop
      // then reports it.
      while (!allReady() && frames < 10000) {
        runtime.Frame();
        ++frames;
      }
      state.PauseTiming();
      // Assigned, not added, so the report shows the frames of the last round.
      state.counters["frames"] = frames;
      if (!allReady()) state.SkipWithError("not every creative arrived");
      // The core stops while the manager and the runtime still exist, as they are destroyed at the
      // end of this block.
      Quorvex::Core::Deinitialize(true, {});
      Quorvex::Core::UseLocalConfigText(std::nullopt);
    }
    fs::remove_all(folder);
    // PauseTiming at the top of the next round needs a running timer.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreativeDownloads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
