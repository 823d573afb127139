// Suggesting a field list for a page: a typical page (about 100 KB) and a large one (about 10 MB),
// in two shapes: the résumé list of the record pass's benchmark, and a shop listing with a name
// line above each record, an optional field and the price last; and bad input of about 10 MB.
#include "engine/fieldsuggestion.h"
#include "pagegenerator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace {

using namespace vintrel;

using bench::Lcg;
constexpr std::uint64_t kSeed = 20240917;

constexpr std::array<const char*, 6> kBrands = {"华为", "小米", "荣耀", "OPPO", "vivo", "联想"};
constexpr std::array<const char*, 5> kKinds = {"手机", "平板", "耳机", "手表", "笔记本电脑"};
constexpr std::array<const char*, 5> kColours = {"黑色", "白色", "灰色", "蓝色", "星光金"};

// About 105 bytes a record.
std::string shopListing(std::size_t records)
{
    Lcg random(kSeed);
    std::string text = "商品列表 全部商品\r\n";
    for (std::size_t i = 0; i < records; ++i) {
        const std::string brand = random.pick(kBrands);
        text += brand + random.pick(kKinds) + " 第" + std::to_string(i + 1) + "款\r\n";
        text += "品牌：" + brand + "\r\n";
        text += "颜色：" + std::string(random.pick(kColours)) + "\r\n";
        if (random.next() % 3 == 0)
            text += "库存：有货\r\n";
        text += "价格：" + std::to_string(99 + random.next() % 9900) + "元\r\n";
        text += "加入购物车 收藏\r\n";
    }
    return text + "第1页 共1页\r\n";
}

const std::string& page(bool shop, std::size_t records)
{
    static std::map<std::pair<bool, std::size_t>, std::string> pages;
    auto it = pages.find({shop, records});
    if (it == pages.end())
        it = pages.emplace(std::make_pair(shop, records), shop ? shopListing(records) : bench::GenerateResumePage(records)).first;
    return it->second;
}

void suggest(benchmark::State& state, bool shop)
{
    const std::string& text = page(shop, static_cast<std::size_t>(state.range(0)));
    std::size_t records = 0;
    for (auto _ : state) {
        const std::vector<FieldSuggestion> suggestions = suggestFieldLists(text);
        if (suggestions.empty()) {
            state.SkipWithError("no suggestion");
            break;
        }
        records = suggestions.front().records;
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["records"] = static_cast<double>(records);
}

// Inputs that must answer as fast as a page: nothing to repeat, or far too much of one thing.
enum BadInput { kOneCharacter, kBinaryJunk, kDistinctLabels, kTwoLabelsPerRecord, kLabelsOnOneLine };

std::string badInput(BadInput kind)
{
    constexpr std::size_t kSize = 10'000'000;
    std::string text;
    switch (kind) {
    case kOneCharacter:
        return std::string(kSize, 'a');
    case kBinaryJunk: {
        Lcg random(kSeed);
        text.resize(kSize);
        for (char& c : text)
            c = static_cast<char>(random.next() >> 8);
        return text;
    }
    case kDistinctLabels:
        for (int i = 0; i < 100000; ++i)
            text += "x" + std::to_string(i) + ": v\r\n";
        return text;
    case kTwoLabelsPerRecord:
        while (text.size() < kSize)
            text += "a:1\r\nb:2\r\n";
        return text;
    case kLabelsOnOneLine:
        while (text.size() < kSize)
            text += " x：";
        return text;
    }
    return text;
}

void BM_SuggestBadInput(benchmark::State& state)
{
    const std::string text = badInput(static_cast<BadInput>(state.range(0)));
    std::size_t suggestions = 0;
    for (auto _ : state) {
        suggestions = suggestFieldLists(text).size();
        benchmark::DoNotOptimize(suggestions);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["suggestions"] = static_cast<double>(suggestions);
}

void BM_SuggestResumeList(benchmark::State& state) { suggest(state, false); }
void BM_SuggestShopListing(benchmark::State& state) { suggest(state, true); }

// About 100 KB and about 10 MB of each.
BENCHMARK(BM_SuggestResumeList)->Arg(500)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestShopListing)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestBadInput)->DenseRange(kOneCharacter, kLabelsOnOneLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
