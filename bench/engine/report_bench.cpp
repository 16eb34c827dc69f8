// The longest completed report, worked out and written from the loan as a
// request hands it over, against one bare write of its bytes, in a fresh
// directory of the working file system and in one on tmpfs (/dev/shm), and
// against the schedule's arithmetic alone. On a disk, truncating the old
// file swamps everything else, so there the ratio says little about the
// program; on tmpfs it does not. The ratio that tells what the program adds
// is the whole report on tmpfs against the arithmetic plus the bare write
// there: what no formatting or writing can take away. All are printed at
// the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "default_flags.h"
#include "loan_state.h"
#include "numbers.h"
#include "report.h"
#include "request.h"
#include "schedule.h"
#include "temp_dir.h"
#include "typed_request.h"

namespace {

using namespace drevalon;
namespace fs = std::filesystem;

// 60150.00 at 0 paying 100.00: 601 regular rows and a final payment row
// 602, the most a report that reaches its totals can hold. Every call into
// the engine is here, so that a change to its interface changes this alone.
void calculateLongestReport() {
    LoanState s;
    LOAN_VAR(s);
    drevalon::testing::calculateTyped(s, {"60150.00", "0", "100.00", ""});
}

std::string reportBytes;

void Calculation(benchmark::State& state, const fs::path& directory) {
    fs::current_path(directory);
    for (auto _ : state) calculateLongestReport();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reportBytes.size()));
}

// The same bytes to the same file, opened as the report writer opens it,
// in one write.
void Baseline(benchmark::State& state, const fs::path& directory) {
    fs::current_path(directory);
    for (auto _ : state) {
        const int fd = ::open(kReportName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, reportBytes.data(), reportBytes.size()) !=
                          static_cast<ssize_t>(reportBytes.size())) {
            state.SkipWithError("cannot write the report file");
            break;
        }
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reportBytes.size()));
}

// The engine's own month loop for the same loan, as a request hands it
// over (rounded to cents, no limit), with the report writer closed: the
// rows it is handed are dropped before any is formatted or written.
void Arithmetic(benchmark::State& state) {
    for (auto _ : state) {
        LoanState s;
        LOAN_VAR(s);
        s.LOAN = NUM_ROUND(Number::real(60150.0, 2), 2);
        s.PMT = NUM_ROUND(Number::real(100.0, 2), 2);
        s.RATE = 0;
        s.LMONTH = kDefaultMonthLimit;  // what no limit typed becomes
        s.KYEAR = 2024;
        s.MNTH = 3;
        benchmark::DoNotOptimize(s);
        runSchedule(s, s.LOAN);
        benchmark::DoNotOptimize(s);
    }
}

// The write's cost swings with whatever else the disk is doing, so each
// runs ten times for at least 0.1 s (unless the command line says
// otherwise: see main), interleaved with the others, and the medians are
// compared.
void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->DisplayAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        });
}

// A fresh directory for the report under parent, removed afterwards; empty
// when it cannot be made.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const fs::path& parent) {
        std::string pattern = (parent / "drevalon-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string fileSystemOf(const fs::path& directory) {
    struct statfs about {};
    if (::statfs(directory.c_str(), &about) != 0) return "unknown";
    switch (about.f_type) {
        case EXT4_SUPER_MAGIC:
            return "ext4";  // ext2 and ext3 share it
        case TMPFS_MAGIC:
            return "tmpfs";
        case BTRFS_SUPER_MAGIC:
            return "btrfs";
        case XFS_SUPER_MAGIC:
            return "xfs";
        case OVERLAYFS_SUPER_MAGIC:
            return "overlay";
    }
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(about.f_type));
    return hex;
}

// Keeps the wall time of each benchmark for each statistic, for the ratios
// printed once all have run.
class TimesReporter : public benchmark::ConsoleReporter {
  public:
    TimesReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate) continue;
            times[run.aggregate_name][run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
        }
    }

    // In microseconds; 0 when that benchmark or statistic did not run.
    double microseconds(const std::string& statistic, const std::string& benchmark) const {
        const auto found = times.find(statistic);
        if (found == times.end()) return 0;
        const auto time = found->second.find(benchmark);
        return time == found->second.end() ? 0 : time->second;
    }

  private:
    std::map<std::string, std::map<std::string, double>> times;
};

// A file system to write the report to, in a fresh directory of it.
struct Place {
    std::string name;
    ScratchDirectory directory;
};

// The one that shows the program's own cost.
const std::string kTmpfs = "tmpfs";

void printRatios(const TimesReporter& reporter, const Place (&places)[2]) {
    for (const std::string statistic : {"median", "min"}) {
        const auto time = [&](const std::string& benchmark) {
            return reporter.microseconds(statistic, benchmark);
        };
        std::printf("%s:\n", statistic == "min" ? "fastest runs" : "medians");
        for (const Place& place : places) {
            const double calculation = time("Calculation/" + place.name);
            const double write = time("Baseline/" + place.name);
            if (calculation > 0 && write > 0)
                std::printf("  %-8s calculation %8.1f us / bare write %8.1f us = %.2f\n",
                            place.name.c_str(), calculation, write, calculation / write);
        }
        const double arithmetic = time("Arithmetic");
        const double calculation = time("Calculation/" + kTmpfs);
        const double write = time("Baseline/" + kTmpfs);
        if (arithmetic > 0) std::printf("  arithmetic alone %.1f us\n", arithmetic);
        if (arithmetic > 0 && calculation > 0 && write > 0)
            std::printf("  %s calculation / (arithmetic + bare write) = %.2f\n", kTmpfs.c_str(),
                        calculation / (arithmetic + write));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args = drevalon::bench::withDefaultFlags(
        argc, argv,
        {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=10",
         "--benchmark_min_time=0.1"});
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    const fs::path start = fs::current_path();
    const Place places[] = {{"workdir", ScratchDirectory(fs::temp_directory_path())},
                            {kTmpfs, ScratchDirectory("/dev/shm")}};
    for (const Place& place : places) {
        const fs::path& directory = place.directory.path();
        if (directory.empty()) {
            std::printf("%s: no directory, not measured\n", place.name.c_str());
            continue;
        }
        // Every run then truncates an old report, as a repeated press does.
        fs::current_path(directory);
        calculateLongestReport();
        reportBytes = drevalon::testing::readFile(kReportName);
        std::printf("%s: %s (%s)\n", place.name.c_str(), directory.c_str(),
                    fileSystemOf(directory).c_str());
        benchmark::RegisterBenchmark(("Baseline/" + place.name).c_str(), Baseline, directory)
            ->Apply(configure);
        benchmark::RegisterBenchmark(("Calculation/" + place.name).c_str(), Calculation, directory)
            ->Apply(configure);
    }
    benchmark::RegisterBenchmark("Arithmetic", Arithmetic)->Apply(configure);
    std::printf("report: %zu bytes\n", reportBytes.size());

    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::current_path(start);
    printRatios(reporter, places);
    return 0;
}
