// The speaker's sound library, loaded at the first tone.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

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

}  // namespace
}  // namespace ruzoruda
