// A file read that waits for data (a device, a stalled pipe) gives way to
// a signal that ends the program, and only to such a signal.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/dos.h"
#include "platform/terminal/terminal_modes.h"

namespace ruzoruda {
namespace {

struct BlockedRead : ::testing::Test {
    int Pipe[2] = {-1, -1};
    TextFile File;

    void SetUp() override {
        ASSERT_EQ(pipe(Pipe), 0);
        File.Fd = Pipe[0];
        File.Mode = TextFile::Mode::Reading;
        InstallSignalHandlers();
    }
    void TearDown() override {
        RemoveSignalHandlers();
        TakeCaughtSignals();
        close(Pipe[0]);
        close(Pipe[1]);
        File.Mode = TextFile::Mode::Closed;
    }

    // Sends sig to this thread until the read is over (a signal that came
    // before the read began would not end it), then writes byte if asked.
    std::thread Later(int sig, char byte) {
        pthread_t reader = pthread_self();
        int writer = Pipe[1];
        return std::thread([=, this] {
            for (int round = 0; !Done && round < 100; ++round) {
                usleep(50 * 1000);
                pthread_kill(reader, sig);
                if (byte && round == 2) {
                    ssize_t ignored = write(writer, &byte, 1);
                    (void)ignored;
                }
            }
        });
    }
    std::atomic<bool> Done{false};
};

TEST_F(BlockedRead, EndingSignalEndsTheRead) {
    std::thread t = Later(SIGTERM, 0);
    EXPECT_EQ(ReadFileByte(File), -1);
    Done = true;
    EXPECT_TRUE(File.ReadError);
    EXPECT_TRUE(EndingSignalCaught());
    t.join();
}

TEST_F(BlockedRead, OtherSignalsOnlyInterruptIt) {
    std::thread t = Later(SIGWINCH, 'A');
    EXPECT_EQ(ReadFileByte(File), 'A');
    Done = true;
    EXPECT_FALSE(File.ReadError);
    t.join();
}

}  // namespace
}  // namespace ruzoruda
