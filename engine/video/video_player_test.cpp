/*
 * Steps the player through simulated frames of 1/60 s and counts its end events. The web addresses
 * are not fetched, since the player needs only a duration for them; the header reader is tested on
 * small files written here.
 */
#include "engine/video/video_player.h"

#include <fstream>

#include "engine/core/time.h"
#include "engine/testing/engine_test.h"
#include "engine/video/detail/media_duration.h"

namespace engine {
namespace {

class VideoPlayerTest : public testing::EngineTest {
 protected:
  // playOnAwake is off so that each test picks the starting moment. All players made in a test add
  // to the same ends counter.
  VideoPlayer& Player(const std::string& url, float duration) {
    auto& vp = Create("Video").AddComponent<VideoPlayer>();
    vp.playOnAwake = false;
    vp.url = url;
    vp.duration = duration;
    vp.loopPointReached.Subscribe([this](VideoPlayer&) { ++ends; });
    return vp;
  }
  // A minimal MP4: ftyp, then moov with an mvhd of the given version, timescale and duration.
  std::string WriteMp4(int version, std::uint32_t timescale, std::uint64_t duration) {
    std::string out;
    // Appends the low n bytes of v, highest first: be(16, 4) writes 00 00 00 10.
    auto be = [&](std::uint64_t v, int n) {
      for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The 16 bytes are this size field, the eight letters and four zero bytes.
    be(16, 4);
    out += "ftypisom";
    be(0, 4);
    // Version, flags and the fields read by the parser, then 80 bytes of filler: 112 bytes for
    // version 1, 100 for version 0. The moov size adds two 8-byte headers, its own and that of
    // mvhd.
    const int mvhdPayload = version == 1 ? 4 + 8 + 8 + 4 + 8 + 80 : 4 + 4 + 4 + 4 + 4 + 80;
    be(8 + 8 + mvhdPayload, 4);
    out += "moov";
    be(8 + mvhdPayload, 4);
    out += "mvhd";
    // The version is the top byte; the three flag bytes stay zero.
    be(static_cast<std::uint64_t>(version) << 24, 4);
    if (version == 1) {
      be(0, 8), be(0, 8), be(timescale, 4), be(duration, 8);
    } else {
      be(0, 4), be(0, 4), be(timescale, 4), be(duration, 4);
    }
    out.append(80, '\0');
    // The name depends on the version alone, so a second file of the same version replaces the
    // first.
    const auto path = (dataDir() / ("clip" + std::to_string(version) + ".mp4")).string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << out;
    return path;
  }
  int ends = 0;
};

TEST_F(VideoPlayerTest, EndEventFiresAfterTheDuration) {
  VideoPlayer& vp = Player("https://cdn.example.com/ad.mp4", 2);
  int prepared = 0;
  vp.prepareCompleted.Subscribe([&](VideoPlayer&) { ++prepared; });
  vp.Play();
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(vp.isPlaying());
  Frame(119);
  EXPECT_EQ(ends, 0);
  Frame();  // 120 frames of 1/60 s after the one it started in
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(vp.isPlaying());
  Frame(200);
  EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayerTest, LoopingRaisesTheEndEventEveryRound) {
  VideoPlayer& vp = Player("https://cdn.example.com/ad.mp4", 0.5f);
  vp.isLooping = true;
  vp.Play();
  // Rounds end at 0.5, 1, 1.5 and 2 s; the extra 0.01 s keeps the fourth clear of the edge.
  AdvanceSeconds(2.01);
  EXPECT_EQ(ends, 4);
  EXPECT_TRUE(vp.isPlaying());
  vp.Stop();
  AdvanceSeconds(1);
  EXPECT_EQ(ends, 4);
  EXPECT_EQ(vp.time(), 0);
}

TEST_F(VideoPlayerTest, GamePauseDoesNotStopTheVideoButPauseDoes) {
  VideoPlayer& vp = Player("https://cdn.example.com/ad.mp4", 1);
  vp.Play();
  Time::timeScale = 0;
  // One second is 60 frames; one more gives a margin.
  Frame(61);
  EXPECT_EQ(ends, 1);
  Time::timeScale = 1;

  // The video had ended, so this starts again from 0. The 30 frames before the pause and 31 after
  // it pass the one second; the 100 paused frames add nothing.
  vp.Play();
  Frame(30);
  vp.Pause();
  EXPECT_TRUE(vp.isPaused());
  Frame(100);
  EXPECT_EQ(ends, 1);
  vp.Play();
  Frame(31);
  EXPECT_EQ(ends, 2);
}

TEST_F(VideoPlayerTest, DurationIsReadFromAnMp4Header) {
  EXPECT_DOUBLE_EQ(detail::ReadMediaDuration(WriteMp4(0, 1000, 2500)).value(), 2.5);
  EXPECT_DOUBLE_EQ(detail::ReadMediaDuration(WriteMp4(1, 600, 600 * 3)).value(), 3.0);
  VideoPlayer& vp = Player("file://" + WriteMp4(0, 30, 30), 0);
  // Set before the first frame, while Start has yet to run.
  vp.playOnAwake = true;
  Frame();  // Start plays it
  EXPECT_TRUE(vp.isPlaying());
  EXPECT_DOUBLE_EQ(vp.length(), 1.0);
  Frame(60);
  EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayerTest, BadSourcesAreReportedAndNothingPlays) {
  std::ofstream(dataDir() / "notes.txt") << "not a video";
  struct Case {
    std::string url;
    float duration;
    std::string message;
  };
  // The missing file comes with a duration of 3, which shows that a given duration does not excuse
  // an absent local file.
  const Case cases[] = {
      {"", 0, "no source set"},
      {(dataDir() / "missing.mp4").string(), 3, "cannot open"},
      {(dataDir() / "notes.txt").string(), 0, "is unknown; set duration"},
      {"https://cdn.example.com/ad.mp4", 0, "is unknown; set duration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    VideoPlayer& vp = Player(c.url, c.duration);
    std::string error;
    vp.errorReceived.Subscribe([&](VideoPlayer&, std::string m) { error = m; });
    vp.Play();
    EXPECT_FALSE(vp.isPlaying());
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(log().Contains(c.message));
  }
  Frame(10);
  EXPECT_EQ(ends, 0);
  // The first four letters, read as a box size, reach far past the end of this 11-byte file.
  EXPECT_FALSE(detail::ReadMediaDuration((dataDir() / "notes.txt").string()).has_value());
}

}  // namespace
}  // namespace engine
