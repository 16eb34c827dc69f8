// One Calculate press on the worked example through the window (mouse
// click, value reads, checks, report) beside the engine writing the same
// report alone. The window layer should add little to the engine's time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <vector>

#include "default_flags.h"
#include "program_window.h"
#include "typed_request.h"
#include "viewer.h"

namespace {

drevalon::testing::ProgramWindow* program = nullptr;

void EngineAlone(benchmark::State& state) {
    for (auto _ : state) {
        drevalon::LoanState loan;
        drevalon::LOAN_VAR(loan);
        drevalon::testing::calculateTyped(loan, {"1000.00", "12", "100.00", ""});
    }
}

void PressThroughTheWindow(benchmark::State& state) {
    for (auto _ : state) program->press();
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->DisplayAggregatesOnly(true);
}
BENCHMARK(EngineAlone)->Apply(configure);
BENCHMARK(PressThroughTheWindow)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    // Five repetitions unless the command line asks for another count.
    std::vector<char*> args =
        drevalon::bench::withDefaultFlags(argc, argv, {"--benchmark_repetitions=5"});
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    drevalon::toolkit::prepareEnvironment();
    QApplication application(count, args.data());
    drevalon::toolkit::initialise();
    drevalon::testing::ProgramWindow window;  // both write into its working directory
    if (!window.start()) return 1;
    window.fill("1000.00", "12", "100.00", "");
    window.date()->setDate(QDate(2024, 3, 15));
    program = &window;
    setViewerLauncher([](const std::string&, const std::string&) {});  // no editor per press

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.stop();
    return 0;
}
