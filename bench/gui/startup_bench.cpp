// From exec to the first window mapped, and the peak resident memory by
// then, of Drevalon beside two yardsticks, run in turn on a private Xvfb:
// the minimal Qt window, which maps before it loads any font, and a window
// with one label whose font is loaded before it maps, as Drevalon's are.
// The second is the fair one; the ratios against both come last. A start-up
// should cost little more than Qt's own.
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
#include <map>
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

// Starts command in a fresh working directory and waits on our own X
// connection for the first top-level window to be mapped: no polling, so
// the time is the program's own.
StartUp measure(const std::string& display, const std::vector<std::string>& command) {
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
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp) != 0) std::abort();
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

struct Program {
    std::string name;
    std::vector<std::string> command;
};

const Program kDrevalon{"drevalon", {DREVALON_EXECUTABLE}};
const Program kYardsticks[] = {
    {"minimal", {DREVALON_MINIMAL_WINDOW}},
    {"label", {DREVALON_MINIMAL_WINDOW, "label"}},
};

struct Samples {
    std::vector<double> seconds, peakKilobytes;
};

void StartToWindow(benchmark::State& state) {
    XServer server;
    std::map<std::string, Samples> samples;
    const auto run = [&](const Program& program) {
        const StartUp startUp = measure(server.display(), program.command);
        samples[program.name].seconds.push_back(startUp.seconds);
        samples[program.name].peakKilobytes.push_back(static_cast<double>(startUp.peakKilobytes));
        return startUp;
    };
    for (auto _ : state) {
        // In turn, so that whatever else the machine does falls on all.
        for (const Program& yardstick : kYardsticks) run(yardstick);
        state.SetIterationTime(run(kDrevalon).seconds);
    }

    const double ownTime = median(samples[kDrevalon.name].seconds);
    const double ownPeak = median(samples[kDrevalon.name].peakKilobytes);
    state.counters[kDrevalon.name + "_ms"] = ownTime * 1e3;
    state.counters[kDrevalon.name + "_peak_kB"] = ownPeak;
    for (const Program& yardstick : kYardsticks) {
        const double time = median(samples[yardstick.name].seconds);
        const double peak = median(samples[yardstick.name].peakKilobytes);
        state.counters[yardstick.name + "_ms"] = time * 1e3;
        state.counters[yardstick.name + "_peak_kB"] = peak;
        std::printf(
            "drevalon/%-7s  start-up %6.1f ms / %6.1f ms = %.2f, peak RSS %6.0f kB / %6.0f kB = "
            "%.2f\n",
            yardstick.name.c_str(), ownTime * 1e3, time * 1e3, ownTime / time, ownPeak, peak,
            ownPeak / peak);
    }
}
BENCHMARK(StartToWindow)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
