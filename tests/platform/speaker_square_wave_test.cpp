// The speaker's square wave, rendered without a sound device.
#include <gtest/gtest.h>

#include <vector>

#include "platform/speaker.h"

namespace ruzoruda {
namespace {

// Rising edges (a low sample followed by a high one) in the samples.
int RisingEdges(const std::vector<int16_t>& s) {
    int edges = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] > 0) ++edges;
    return edges;
}

TEST(SpeakerSquareWave, HasTheToneFrequencyAtAnyRate) {
    struct Case {
        int Rate, Hz;
    } cases[] = {{48000, 1000}, {44100, 600}, {44100, 800}, {22050, 440}, {48000, 37}};
    for (const Case& c : cases) {
        SquareWave wave;
        wave.SampleRate = c.Rate;
        wave.Frequency = c.Hz;
        std::vector<int16_t> second(SamplesFor(wave, 1000));
        RenderSquareWave(wave, second.data(), second.size());
        // One second holds Hz periods; an edge may fall either side of the ends.
        EXPECT_NEAR(RisingEdges(second), c.Hz, 1) << c.Rate << " Hz " << c.Hz;
        int high = 0;
        for (int16_t v : second) high += v > 0;
        EXPECT_NEAR(high, c.Rate / 2, c.Hz + 1) << "duty cycle at " << c.Hz;
    }
}

TEST(SpeakerSquareWave, LastsTheTimeAskedAndStaysInPhaseAcrossBuffers) {
    SquareWave wave;
    wave.SampleRate = 44100;
    wave.Frequency = 800;
    EXPECT_EQ(SamplesFor(wave, 40), 1764u);  // one note of the beep chime
    EXPECT_EQ(SamplesFor(wave, 0), 0u);

    SquareWave whole = wave, pieces = wave;
    std::vector<int16_t> a(4410), b(4410);
    RenderSquareWave(whole, a.data(), a.size());
    // The device asks in odd-sized buffers: the wave must not restart.
    for (size_t at = 0; at < b.size(); at += 137)
        RenderSquareWave(pieces, b.data() + at, std::min<size_t>(137, b.size() - at));
    EXPECT_EQ(a, b);
}

TEST(SpeakerSquareWave, FrequencyZeroIsSilence) {
    SquareWave wave;
    wave.Frequency = 0;
    std::vector<int16_t> s(100, 123);
    RenderSquareWave(wave, s.data(), s.size());
    for (int16_t v : s) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace ruzoruda
