#include "platform/speaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#if RUZORUDA_HAVE_SDL2
#include <SDL.h>
#endif

namespace ruzoruda {

void RenderSquareWave(SquareWave& wave, int16_t* samples, size_t count) {
    uint64_t rate = static_cast<uint64_t>(wave.SampleRate > 0 ? wave.SampleRate : 1);
    if (wave.Frequency <= 0) {
        for (size_t i = 0; i < count; ++i) samples[i] = 0;
        return;
    }
    uint64_t step = static_cast<uint64_t>(wave.Frequency);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = wave.Phase * 2 < rate ? wave.Amplitude : static_cast<int16_t>(-wave.Amplitude);
        wave.Phase += step;
        while (wave.Phase >= rate) wave.Phase -= rate;
    }
}

size_t SamplesFor(const SquareWave& wave, int ms) {
    if (ms <= 0) return 0;
    return static_cast<size_t>(static_cast<uint64_t>(wave.SampleRate) * static_cast<uint64_t>(ms) / 1000);
}

#if RUZORUDA_HAVE_SDL2

namespace {

enum class DeviceState { Untried, Open, Missing };
DeviceState State = DeviceState::Untried;
SDL_AudioDeviceID Device = 0;
SquareWave Wave;                    // touched only by the audio thread
std::atomic<int> WantedFrequency{0};  // set by the program, read by the audio thread

void FillAudio(void*, Uint8* stream, int length) {
    Wave.Frequency = WantedFrequency.load(std::memory_order_relaxed);
    RenderSquareWave(Wave, reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
}

// Sound libraries print their complaints about missing devices on stderr,
// which is the user's screen: they go to /dev/null while the device opens.
struct QuietStderr {
    int Saved = -1;
    QuietStderr() {
        int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd < 0) return;
        Saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (Saved >= 0) dup2(null_fd, STDERR_FILENO);
        close(null_fd);
    }
    ~QuietStderr() {
        if (Saved < 0) return;
        dup2(Saved, STDERR_FILENO);
        close(Saved);
    }
};

void OpenDevice() {
    if (State != DeviceState::Untried) return;
    State = DeviceState::Missing;
    QuietStderr quiet;
    // The host handles the signals itself; SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a 40 ms chime note stays a note
    want.callback = FillAudio;
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Wave = SquareWave{};
    Wave.SampleRate = have.freq;
    State = DeviceState::Open;
    SDL_PauseAudioDevice(Device, 0);
}

}  // namespace

void SpeakerTone(int hz) {
    if (hz > 0) OpenDevice();
    WantedFrequency.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
}

bool SpeakerSilent() {
    OpenDevice();
    return State != DeviceState::Open;
}

void SpeakerShutdown() {
    WantedFrequency.store(0);
    if (State == DeviceState::Open) {
        SDL_CloseAudioDevice(Device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Device = 0;
    State = DeviceState::Untried;
}

#else  // built without a sound library: the speaker is always silent

void SpeakerTone(int) {}
bool SpeakerSilent() { return true; }
void SpeakerShutdown() {}

#endif

}  // namespace ruzoruda
