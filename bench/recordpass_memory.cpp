// Peak memory of one record pass: the growth of the process's peak resident size during the
// pass, against the size of the text. Usage: vintrel-bench-memory [RECORDS] (default 500000).
#include "engine/recordpass.h"
#include "pagegenerator.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t records = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500000;
    const std::string text = vintrel::bench::GenerateResumePage(records);
    const std::vector<std::string> entries = vintrel::bench::ResumeFieldList();
    const double before = peakResidentMegabytes();
    const vintrel::Result<vintrel::ExtractedRecords> result =
        vintrel::ExtractRecords(text, entries, vintrel::RecordFormat::Record);
    const double after = peakResidentMegabytes();
    const double input = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    std::printf("records %zu, text %.1f MiB, result %.1f MiB (%s)\n", records, input,
                result ? static_cast<double>(result->text.size()) / (1024.0 * 1024.0) : 0.0,
                result ? result->statusMessage.c_str() : result.error().c_str());
    std::printf("peak resident before the pass %.1f MiB, after %.1f MiB: the pass added %.1f MiB = %.2f x the text\n",
                before, after, after - before, (after - before) / input);
    return result ? 0 : 1;
}
