// The PC speaker on the sound device: a square wave at the tone's frequency.
// The device is opened at the first tone, through the sound library loaded at
// that moment; without either the speaker is silent and says so, and every
// pause still lasts as long as it should.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruzoruda {

// A square-wave oscillator: the samples keep their phase from one buffer to
// the next, so a tone is continuous however the device asks for it.
struct SquareWave {
    int SampleRate = 48000;
    int Frequency = 0;  // 0: silence
    int16_t Amplitude = 6000;
    uint64_t Phase = 0;  // position in the period, in units of 1/SampleRate of a cycle
};

// Fills count samples (mono, signed 16 bits).
void RenderSquareWave(SquareWave& wave, int16_t* samples, size_t count);

// The number of samples that last ms milliseconds at the wave's rate.
size_t SamplesFor(const SquareWave& wave, int ms);

// The device: a frequency of 0 stops the tone.
void SpeakerTone(int hz);
// True when no sound device could be opened (tried once, at the first ask).
bool SpeakerSilent();
// Closes the device, if open.
void SpeakerShutdown();
// The sound library to load at the next device opening, in place of the
// installed SDL2 (nullptr: that one again). For trying a missing or broken
// library; closes the device first.
void SpeakerUseLibrary(const char* name);

}  // namespace ruzoruda
