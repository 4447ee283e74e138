// The speaker's sound library, loaded at the first tone.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/speaker.h"

namespace ruzoruda {
namespace {

std::set<int> OpenDescriptors() {
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return fds;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') fds.insert(std::atoi(entry->d_name));
    fds.erase(dirfd(dir));
    closedir(dir);
    return fds;
}

struct LibraryGuard {
    ~LibraryGuard() { SpeakerUseLibrary(nullptr); }
};

TEST(SpeakerLibrary, AMissingOrForeignLibraryIsASilentSpeaker) {
    LibraryGuard guard;
    // A name that loads nothing, and a real library without the sound functions.
    for (const char* name : {"libruzoruda-no-such-sound.so.0", "libm.so.6"}) {
        SpeakerUseLibrary(name);
        SpeakerTone(600);
        EXPECT_TRUE(SpeakerSilent()) << name;
        SpeakerTone(0);
        SpeakerShutdown();
        // Asked again after a shutdown, it is tried again and still silent.
        EXPECT_TRUE(SpeakerSilent()) << name;
        SpeakerShutdown();
    }
}

// SDL2's dummy driver opens a device without sound hardware, so the whole
// path through the loaded library runs here.
TEST(SpeakerLibrary, TheInstalledLibraryOpensADeviceAndLeavesNoInheritableDescriptor) {
    void* probe = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!probe) GTEST_SKIP() << "libSDL2 is not installed";
    dlclose(probe);
    const char* old_driver = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old_driver ? old_driver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LibraryGuard guard;
    SpeakerUseLibrary(nullptr);

    std::set<int> before = OpenDescriptors();
    SpeakerTone(800);
    bool silent = SpeakerSilent();
    for (int fd : OpenDescriptors()) {
        if (before.count(fd)) continue;
        int flags = fcntl(fd, F_GETFD);
        EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC)) << "descriptor " << fd << " would reach a child program";
    }
    SpeakerTone(0);
    SpeakerShutdown();
    if (old_driver)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
#if RUZORUDA_HAVE_SDL2
    EXPECT_FALSE(silent) << "the dummy device did not open through the loaded library";
#else
    EXPECT_TRUE(silent);
#endif
}

// Sets environment variables for the life of the object, then puts back
// what was there.
struct EnvironmentGuard {
    std::map<std::string, std::string> Saved;
    std::set<std::string> Unset;
    void Put(const std::string& name, const char* value) {
        if (!Saved.count(name) && !Unset.count(name)) {
            const char* old = std::getenv(name.c_str());
            if (old)
                Saved[name] = old;
            else
                Unset.insert(name);
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : Saved) setenv(name.c_str(), value.c_str(), 1);
        for (const auto& name : Unset) unsetenv(name.c_str());
    }
};

// Outside a desktop session (no XDG_RUNTIME_DIR) the sound library's
// PulseAudio client would make ~/.config/pulse at the first tone, sound
// server or not.
TEST(SpeakerLibrary, AToneWritesNothingInTheHomeDirectory) {
    void* probe = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!probe) GTEST_SKIP() << "libSDL2 is not installed";
    dlclose(probe);
    char home[] = "/tmp/ruzoruda-home-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    {
        EnvironmentGuard environment;
        environment.Put("HOME", home);
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "SDL_AUDIODRIVER"})
            environment.Put(name, nullptr);
        LibraryGuard guard;
        SpeakerUseLibrary(nullptr);
        SpeakerTone(600);
        SpeakerSilent();
        SpeakerTone(0);
        // A shell started afterwards gets the environment as it was.
        EXPECT_EQ(std::getenv("PULSE_RUNTIME_PATH"), nullptr);
        SpeakerShutdown();
    }
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        written.push_back(entry.path().string());
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(written);
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace ruzoruda
