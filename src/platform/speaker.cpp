#include "platform/speaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#if RUZORUDA_HAVE_SDL2
#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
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

// The sound library is loaded the first time a tone is asked for, not at
// start: linked in, it brings some fifty shared libraries that every start
// would map and initialise, for a speaker most sessions never use. The
// header gives the types and constants; the functions come from dlsym.
constexpr const char* DefaultSoundLibrary = "libSDL2-2.0.so.0";
const char* SoundLibraryName = DefaultSoundLibrary;

struct SoundLibrary {
    void* Handle = nullptr;
    SDL_bool (*SetHint)(const char*, const char*) = nullptr;
    int (*InitSubSystem)(Uint32) = nullptr;
    void (*QuitSubSystem)(Uint32) = nullptr;
    SDL_AudioDeviceID (*OpenAudioDevice)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int) = nullptr;
    void (*PauseAudioDevice)(SDL_AudioDeviceID, int) = nullptr;
    void (*CloseAudioDevice)(SDL_AudioDeviceID) = nullptr;
};
SoundLibrary Sdl;

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// True when the library is loaded and has every function used here. A
// library that cannot be loaded, or lacks one, is a silent speaker. It is
// never unloaded: its audio thread and exit handlers may outlive a close.
bool LoadSoundLibrary() {
    if (Sdl.Handle) return true;
    void* handle = dlopen(SoundLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    SoundLibrary library;
    library.Handle = handle;
    if (!Resolve(handle, "SDL_SetHint", library.SetHint) ||
        !Resolve(handle, "SDL_InitSubSystem", library.InitSubSystem) ||
        !Resolve(handle, "SDL_QuitSubSystem", library.QuitSubSystem) ||
        !Resolve(handle, "SDL_OpenAudioDevice", library.OpenAudioDevice) ||
        !Resolve(handle, "SDL_PauseAudioDevice", library.PauseAudioDevice) ||
        !Resolve(handle, "SDL_CloseAudioDevice", library.CloseAudioDevice)) {
        dlclose(handle);
        return false;
    }
    Sdl = library;
    return true;
}

enum class DeviceState { Untried, Open, Missing };
DeviceState State = DeviceState::Untried;
SDL_AudioDeviceID Device = 0;
SquareWave Wave;                      // touched only by the audio thread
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

// The sound libraries open device nodes and sockets without close-on-exec,
// and a program started from the editor (a shell) would inherit them and
// keep the device busy. The descriptors that appear while the device opens
// are marked close-on-exec afterwards.
struct CloseOnExecForNewDescriptors {
    std::vector<int> Before;
    CloseOnExecForNewDescriptors() { Before = OpenDescriptors(); }
    ~CloseOnExecForNewDescriptors() {
        for (int fd : OpenDescriptors()) {
            if (std::binary_search(Before.begin(), Before.end(), fd)) continue;
            int flags = fcntl(fd, F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC)) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
    static std::vector<int> OpenDescriptors() {
        std::vector<int> fds;
        DIR* dir = opendir("/proc/self/fd");
        if (!dir) return fds;
        int own = dirfd(dir);
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            int fd = std::atoi(entry->d_name);
            if (fd != own) fds.push_back(fd);
        }
        closedir(dir);
        std::sort(fds.begin(), fds.end());
        return fds;
    }
};

// Nothing is to be written in the user's home. The PulseAudio client (under
// SDL, or under ALSA's pulse plugin) keeps its runtime directory in
// $XDG_RUNTIME_DIR/pulse; where that variable is not set it falls back to
// making ~/.config/pulse and a link in it, at the first connection attempt,
// whether or not a sound server runs. For the time the device opens it is
// pointed elsewhere: at the session's runtime directory when the system has
// one for us, else at a path that cannot be made, and the client then looks
// only for the system-wide server. An old-style server whose link is already
// in place is left to be found there. The environment is put back after, so
// that a shell started from the editor does not inherit the setting.
struct SoundClientOutOfHome {
    bool Set = false;
    SoundClientOutOfHome() {
        if (std::getenv("PULSE_RUNTIME_PATH")) return;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime && *runtime) return;
        if (HasLegacyRuntimeLink()) return;
        std::string session = "/run/user/" + std::to_string(getuid());
        struct stat st;
        bool session_dir = stat(session.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
        std::string path = session_dir ? session + "/pulse" : "/dev/null/pulse";
        Set = setenv("PULSE_RUNTIME_PATH", path.c_str(), 1) == 0;
    }
    ~SoundClientOutOfHome() {
        if (Set) unsetenv("PULSE_RUNTIME_PATH");
    }
    // ~/.config/pulse/MACHINE-runtime (or under $XDG_CONFIG_HOME).
    static bool HasLegacyRuntimeLink() {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        std::string dir;
        if (config && *config)
            dir = std::string(config) + "/pulse";
        else if (home && *home)
            dir = std::string(home) + "/.config/pulse";
        else
            return false;
        DIR* d = opendir(dir.c_str());
        if (!d) return false;
        bool found = false;
        while (dirent* entry = readdir(d)) {
            std::string_view name = entry->d_name;
            if (name.size() > 8 && name.substr(name.size() - 8) == "-runtime") found = true;
        }
        closedir(d);
        return found;
    }
};

void OpenDevice() {
    if (State != DeviceState::Untried) return;
    State = DeviceState::Missing;
    QuietStderr quiet;
    CloseOnExecForNewDescriptors close_on_exec;
    SoundClientOutOfHome out_of_home;
    if (!LoadSoundLibrary()) return;
    // The host handles the signals itself; SDL must not take them.
    Sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a 40 ms chime note stays a note
    want.callback = FillAudio;
    Device = Sdl.OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (Device == 0) {
        Sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Wave = SquareWave{};
    Wave.SampleRate = have.freq;
    State = DeviceState::Open;
    Sdl.PauseAudioDevice(Device, 0);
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
        Sdl.CloseAudioDevice(Device);
        Sdl.QuitSubSystem(SDL_INIT_AUDIO);
    }
    Device = 0;
    State = DeviceState::Untried;
}

void SpeakerUseLibrary(const char* name) {
    SpeakerShutdown();
    SoundLibraryName = name ? name : DefaultSoundLibrary;
    // A library already loaded stays loaded; forget it so that the next
    // device opening goes through the new name.
    Sdl = SoundLibrary{};
}

#else  // built without a sound library: the speaker is always silent

void SpeakerTone(int) {}
bool SpeakerSilent() { return true; }
void SpeakerShutdown() {}
void SpeakerUseLibrary(const char*) {}

#endif

}  // namespace ruzoruda
