// What the fuzz targets share: a check that stops the run where libFuzzer records the input,
// and texts built from a few pieces chosen by the fuzzer's bytes.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdlib>
#include <string>

namespace vintrel::fuzz {

// Unlike assert, active in every build type.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Up to maxPieces pieces, each chosen by the fuzzer, joined.
inline std::string BuildFromPieces(FuzzedDataProvider& data, const auto& pieces, std::size_t maxPieces)
{
    std::string out;
    const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, maxPieces);
    for (std::size_t i = 0; i < count && data.remaining_bytes() > 0; ++i)
        out += pieces[data.ConsumeIntegralInRange<std::size_t>(0, pieces.size() - 1)];
    return out;
}

}  // namespace vintrel::fuzz
