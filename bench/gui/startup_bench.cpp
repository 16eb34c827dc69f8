// From exec to the first window mapped, and the peak resident memory by
// then, of Drevalon beside the minimal Qt window program, run alternately on
// a private Xvfb. The ratios come last; a start-up should cost little more
// than Qt's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Xvfb on a free display, which it names on the pipe (-displayfd).
class XServer {
  public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),    "-nolisten", "tcp",
                              "-screen", "0",          "1024x768x24", nullptr};
        posix_spawn_file_actions_t quiet;  // it reports the displays it passes over
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (::posix_spawnp(&pid_, "Xvfb", &quiet, nullptr, const_cast<char**>(argv), environ))
            std::abort();
        posix_spawn_file_actions_destroy(&quiet);
        ::close(fds[1]);
        char number[16] = {};
        for (size_t n = 0; n + 1 < sizeof number && ::read(fds[0], number + n, 1) == 1; ++n)
            if (number[n] == '\n') break;
        ::close(fds[0]);
        display_ = ":" + std::to_string(std::atoi(number));
    }
    ~XServer() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

struct StartUp {
    double seconds;
    long peakKilobytes;
};

long peakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    return 0;
}

// Starts program in a fresh working directory and waits on our own X
// connection for the first top-level window to be mapped: no polling, so
// the time is the program's own.
StartUp measure(const std::string& display, const std::string& program) {
    xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    char directory[] = "/tmp/drevalon-startup-XXXXXX";
    if (::mkdtemp(directory) == nullptr) std::abort();
    const std::string displayVariable = "DISPLAY=" + display;
    char* envp[] = {const_cast<char*>(displayVariable.c_str()),
                    const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>("LANG=C"),
                    const_cast<char*>("QT_QPA_PLATFORM=xcb"), nullptr};
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp) != 0) std::abort();
    for (xcb_generic_event_t* event; (event = xcb_wait_for_event(x)) != nullptr;) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) break;
    }
    const auto end = std::chrono::steady_clock::now();
    const long peak = peakResidentKilobytes(pid);

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    xcb_disconnect(x);
    ::rmdir(directory);
    return {std::chrono::duration<double>(end - start).count(), peak};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void StartToWindow(benchmark::State& state) {
    XServer server;
    std::vector<double> ownTimes, minimalTimes, ownPeaks, minimalPeaks;
    for (auto _ : state) {
        // Alternating, so that whatever else the machine does falls on both.
        const StartUp minimal = measure(server.display(), DREVALON_MINIMAL_WINDOW);
        const StartUp own = measure(server.display(), DREVALON_EXECUTABLE);
        state.SetIterationTime(own.seconds);
        ownTimes.push_back(own.seconds);
        minimalTimes.push_back(minimal.seconds);
        ownPeaks.push_back(static_cast<double>(own.peakKilobytes));
        minimalPeaks.push_back(static_cast<double>(minimal.peakKilobytes));
    }
    state.counters["drevalon_ms"] = median(ownTimes) * 1e3;
    state.counters["minimal_ms"] = median(minimalTimes) * 1e3;
    state.counters["drevalon_peak_kB"] = median(ownPeaks);
    state.counters["minimal_peak_kB"] = median(minimalPeaks);
    state.counters["time_ratio"] = median(ownTimes) / median(minimalTimes);
    state.counters["rss_ratio"] = median(ownPeaks) / median(minimalPeaks);
    std::printf("start-up time ratio drevalon/minimal = %.2f, peak RSS ratio = %.2f\n",
                median(ownTimes) / median(minimalTimes), median(ownPeaks) / median(minimalPeaks));
}
BENCHMARK(StartToWindow)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
