/*
 * Checks AudioClip on clips made in memory and on files that the helpers write into a temporary
 * directory: an 8-bit WAV put together by hand and, where ZELVAN_TEST_VORBISENC is set, an Ogg
 * Vorbis stream. Loaded clips are compared with what was written, by channels, rate, length and
 * sample values, and the log is checked for errors. The Ogg test also plays its clip through
 * AudioSystem until it runs out.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

#if ZELVAN_TEST_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

using namespace Engine;

namespace {

void Put32(std::ofstream& out, uint32_t v) {
  // Lowest byte first, as RIFF wants it, whatever the byte order of the machine.
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::ofstream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xff));
  out.put(static_cast<char>(v >> 8));
}

// 8-bit unsigned PCM, so loading has to convert the sample format.
void WriteWav8(const std::filesystem::path& path, int channels, int rate, int frames) {
  std::ofstream out(path, std::ios::binary);
  // One byte per sample. No pad byte is written, which RIFF needs after a chunk of odd size, so
  // frames * channels must be even: 5513 * 2 = 11026.
  uint32_t dataBytes = static_cast<uint32_t>(frames * channels);
  out.write("RIFF", 4);
  // The size of all that follows this field: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36, plus the samples.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  // Format 1 is plain PCM.
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  // Bytes per second, and next bytes per frame; with one byte per sample these are rate * channels
  // and channels.
  Put32(out, static_cast<uint32_t>(rate * channels));
  Put16(out, static_cast<uint16_t>(channels));
  Put16(out, 8);
  out.write("data", 4);
  Put32(out, dataBytes);
  // Even samples are 56 and odd ones 200, so in stereo the left channel holds one value and the
  // right the other.
  for (int i = 0; i < frames * channels; ++i) out.put(static_cast<char>(i % 2 ? 200 : 56));
}

TEST(AudioClip, ToneHasTheAskedLengthAndNoClickAtTheEnds) {
  AudioClipPtr tone = AudioClip::Tone(440.0f, 0.25f);
  EXPECT_NEAR(tone->Length(), 0.25f, 1e-3f);
  EXPECT_EQ(tone->Channels(), 1);
  ASSERT_FALSE(tone->Samples().empty());
  // Starting and ending near zero is what avoids the click, as a jump from silence would be heard.
  EXPECT_EQ(tone->Samples().front(), 0);
  EXPECT_LT(std::abs(tone->Samples().back()), 200);
  int16_t peak = 0;
  for (int16_t s : tone->Samples()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  // About half of the 16-bit maximum, 32767.
  EXPECT_NEAR(peak, 16383, 200);
}

TEST(AudioClip, IdsAreUniquePerClip) {
  EXPECT_NE(AudioClip::Tone(440.0f, 0.1f)->Id(), AudioClip::Tone(440.0f, 0.1f)->Id());
}

TEST(AudioClip, FromSamplesDropsATrailingPartialFrame) {
  // Seven samples in two channels make three whole frames; the seventh has no partner and goes.
  AudioClipPtr clip = AudioClip::FromSamples("odd", std::vector<int16_t>(7, 100), 2, 1000);
  EXPECT_EQ(clip->Frames(), 3);
  EXPECT_EQ(clip->Samples().size(), 6u);
}

TEST(AudioClip, LoadsAWavInAnyPcmFormat) {
  TestSupport::TempDir dir;
  WriteWav8(dir / "blip.wav", 2, 11025, 5513);
  LogCapture log;
  AudioClipPtr clip = AudioClip::Load((dir / "blip.wav").string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "blip");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->SampleRate(), 11025);
  EXPECT_NEAR(clip->Length(), 0.5f, 1e-3f);
  // 8-bit 200 and 56 are +72 and -72 around 128: about +-18432 in 16 bits.
  EXPECT_NEAR(clip->Samples()[1], 18432, 300);
  // Samples are interleaved, so index 0 is the left channel, written as 56.
  EXPECT_NEAR(clip->Samples()[0], -18432, 300);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(AudioClip, BadFilesAreLoggedAndGiveNoClip) {
  TestSupport::TempDir dir;
  // The first bytes look right but nothing valid follows, so a check of the opening letters alone
  // would not be enough.
  TestSupport::WriteFile(dir / "broken.wav", "RIFF but not really");
  TestSupport::WriteFile(dir / "broken.ogg", "OggS but not really");
  TestSupport::WriteFile(dir / "notes.txt", "hello");
  for (const char* name : {"missing.wav", "broken.wav", "broken.ogg", "notes.txt"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load((dir / name).string()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
}

#if ZELVAN_TEST_VORBISENC
// Encodes a mono sine with libvorbis so the decoder sees a real stream.
void WriteOgg(const std::filesystem::path& path, int rate, int frames) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  FILE* file = std::fopen(path.string().c_str(), "wb");
  ASSERT_TRUE(file);
  auto writePage = [&](const ogg_page& page) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
  };
  vorbis_info info;
  vorbis_info_init(&info);
  ASSERT_EQ(vorbis_encode_init_vbr(&info, 1, rate, 0.3f), 0);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The serial number only tells streams in one file apart; with a single stream any value does.
  ogg_stream_init(&stream, 7);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // The three headers are flushed out now because Vorbis wants the audio to begin on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) writePage(page);
  float** buffer = vorbis_analysis_buffer(&dsp, frames);
  for (int i = 0; i < frames; ++i) buffer[0][i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / rate);
  vorbis_analysis_wrote(&dsp, frames);
  // Zero frames marks the end of the input; without it the encoder would hold back the last part
  // of the sound.
  vorbis_analysis_wrote(&dsp, 0);
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      // Pageout hands over a page only once it is full, so a last flush after the loop writes the
      // rest.
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) writePage(page);
    }
  }
  while (ogg_stream_flush(&stream, &page)) writePage(page);
  // Cleared in the reverse order of setup, as the block uses the dsp state and that uses info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  std::fclose(file);
}

TEST(AudioClip, LoadsAnOggAndPlaysIt) {
  TestSupport::TempDir dir;
  WriteOgg(dir / "theme.ogg", 22050, 22050 * 3 / 4);
  LogCapture log;
  AudioClipPtr clip = AudioClip::Load((dir / "theme.ogg").string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->SampleRate(), 22050);
  EXPECT_NEAR(clip->Length(), 0.75f, 0.01f);
  int16_t peak = 0;
  for (int16_t s : clip->Samples()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  // Vorbis is lossy, so the peak of the 0.5 sine gets a wider margin than the tone above.
  EXPECT_NEAR(peak, 16383, 1500);

  // Must come before Init. The dummy driver needs no sound device, and the final 0 keeps a driver
  // already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  AudioSystem audio;
  audio.Init();
  AudioSourceId music = audio.CreateMusicSource();
  audio.SetClip(music, clip);
  audio.Play(music);
  // 40 steps are 0.67 s of the 0.75 s clip, so it still plays; ten more make 0.83 s and it has
  // ended. The loop itself takes almost no real time, so playback has to follow the time given to
  // Update.
  for (int i = 0; i < 40; ++i) audio.Update(1.0f / 60.0f);
  EXPECT_TRUE(audio.IsPlaying(music));
  for (int i = 0; i < 10; ++i) audio.Update(1.0f / 60.0f);
  EXPECT_FALSE(audio.IsPlaying(music));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}
#endif

}  // namespace
