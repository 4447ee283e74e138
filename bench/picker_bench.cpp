// The picker's scan of a directory of 100,000 files: every entry read, the
// first MaxEntries kept in name order. What a user waits for between Enter
// on the empty name and the first page.

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "picker/dir_list.h"
#include "toolkit/direct_writes.h"

namespace ruzoruda::bench {
namespace {

constexpr int ScanFiles = 100000;

// The directory, filled once per run.
const TempDir& HundredThousandFiles() {
    static TempDir dir;
    static bool filled = false;
    for (int i = 0; !filled && i < ScanFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/S%06d.ANS", (i * 7919) % ScanFiles);
        int fd = open((dir.Path + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    }
    filled = true;
    return dir;
}

void BM_PickerScan(benchmark::State& state) {
    const TempDir& dir = HundredThousandFiles();
    QuietHost host;
    ResetMachine(host);
    InitDirectWrites();
    ListDirectory = dir.Path + "/";
    ListMask = "*.*";
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ScanDirectory();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (EntryList.Count != ScanFiles + 1) state.SkipWithError("not every file was listed");
    state.counters["entries"] = EntryList.Count;
    FreeEntryList();
    ReportFigure("picker/scan_100000_files (median)", Median(ms), 1000, false, "ms");
}
BENCHMARK(BM_PickerScan)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ruzoruda::bench
