// The record pass against the floor of any implementation: scanning the text once per label.
#include "engine/recordpass.h"
#include "pagegenerator.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>

#include <map>
#include <string_view>

namespace {

using namespace vintrel;

const std::string& page(std::size_t records)
{
    static std::map<std::size_t, std::string> pages;  // generating 100 MB takes a while: once
    auto it = pages.find(records);
    if (it == pages.end())
        it = pages.emplace(records, bench::GenerateResumePage(records)).first;
    return it->second;
}

void BM_LabelScanBaseline(benchmark::State& state)
{
    const std::string& text = page(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::string> labels = bench::ResumeLabels();
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::string_view label : labels)
            for (std::size_t at = std::string_view(text).find(label); at != std::string_view::npos;
                 at = std::string_view(text).find(label, at + label.size()))
                ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ExtractRecords(benchmark::State& state)
{
    const std::string& text = page(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::string> entries = bench::ResumeFieldList();
    std::size_t resultBytes = 0;
    for (auto _ : state) {
        const Result<ExtractedRecords> result = ExtractRecords(text, entries, RecordFormat::Record);
        if (!result) {
            state.SkipWithError(result.error().c_str());
            break;
        }
        resultBytes = result->text.size();
        benchmark::DoNotOptimize(resultBytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["resultMB"] = static_cast<double>(resultBytes) / 1e6;
}

BENCHMARK(BM_LabelScanBaseline)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractRecords)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace

// glibc serves blocks above a dynamic threshold (up to 32 MB) with fresh pages from the kernel and
// reuses smaller ones from its heap, so without a fixed threshold the 10 MB text would run on
// warm, reused memory and the 100 MB text on fresh pages: the two sizes would not be compared
// like with like. A fixed 1 MiB threshold gives every pass fresh pages at every size, as a
// single capture in the program gets. VINTREL_BENCH_DEFAULT_MALLOC=1 keeps glibc's defaults.
int main(int argc, char** argv)
{
    if (const char* keep = std::getenv("VINTREL_BENCH_DEFAULT_MALLOC"); !keep || std::string_view(keep) != "1")
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
