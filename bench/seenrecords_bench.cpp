// Only new records with a large output: how long a run takes to read the index of 10^6
// records at its start, and what each page of 20 records then costs (the new ones appended to
// a real file under its lock, their block written). Run: build-bench/bin/vintrel-bench-seen
#include "capture/outputfile.h"
#include "capture/seenrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

using namespace vintrel;

constexpr int kKnown = 1'000'000;

QString recordLine(int n)
{
    return QStringLiteral("条目%1,男,本科,%2元,http://example.com/item/%1").arg(n).arg(n % 977);
}

// An output of kKnown records (GB18030) and its index, made once.
struct LargeOutput {
    LargeOutput()
    {
        path = folder.filePath(QStringLiteral("out.csv"));
        QStringList lines;
        for (int n = 0; n < kKnown; ++n)
            lines.append(recordLine(n));
        // The whole file as one append, indexed as a run that starts over it indexes it.
        (void)appendLineToFile(path, lines.join(QStringLiteral("\r\n")));
        SeenRecords seen(path, {});
        OnlyNewRecords onlyNew{seen, [](const QString& text) { return text; }, {}};
        (void)appendLineToFile(path, recordLine(kKnown), FileEncoding::Gb18030, {}, &onlyNew);
    }
    QTemporaryDir folder;
    QString path;
};

LargeOutput& largeOutput()
{
    static LargeOutput output;
    return output;
}

void BM_StartUpReadsTheIndex(benchmark::State& state)
{
    LargeOutput& output = largeOutput();
    for (auto _ : state) {
        SeenRecords seen(output.path, {});
        if (!seen.refresh())
            state.SkipWithError("the index could not be read");
        benchmark::DoNotOptimize(seen.size());
    }
    state.counters["records"] = static_cast<double>(kKnown);
    state.counters["file_MB"] = static_cast<double>(QFileInfo(SeenRecords::pathFor(output.path)).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartUpReadsTheIndex)->Unit(benchmark::kMillisecond);

// A page of 20 records, half of them new, appended with only new records on.
void BM_PageOfTwentyHalfNew(benchmark::State& state)
{
    LargeOutput& output = largeOutput();
    SeenRecords seen(output.path, {});
    (void)seen.refresh();
    int next = kKnown + 1;
    for (auto _ : state) {
        QStringList page;
        for (int i = 0; i < 10; ++i) {
            page.append(recordLine(next - 1000 - i));  // known
            page.append(recordLine(next++));            // new
        }
        OnlyNewRecords onlyNew{seen, [](const QString& text) { return text; }, {}};
        if (!appendLineToFile(output.path, page.join(QStringLiteral("\r\n")), FileEncoding::Gb18030, {}, &onlyNew))
            state.SkipWithError("the append failed");
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_PageOfTwentyHalfNew)->Unit(benchmark::kMicrosecond);

// The same page appended without only new records, for comparison.
void BM_PageOfTwentyPlain(benchmark::State& state)
{
    LargeOutput& output = largeOutput();
    int next = 2 * kKnown;
    for (auto _ : state) {
        QStringList page;
        for (int i = 0; i < 20; ++i)
            page.append(recordLine(next++));
        if (!appendLineToFile(output.path, page.join(QStringLiteral("\r\n"))))
            state.SkipWithError("the append failed");
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_PageOfTwentyPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
