// A large page text in the shape of a list of résumés, for measuring the record pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vintrel::bench {

// A small fixed-seed generator: a generated text must be the same on every run and machine.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) { return items[next() % N]; }

private:
    std::uint64_t m_state;
};

// records résumés of six CR LF-ended lines each: "认证证书", the name, "姓名：… 性别：…",
// "学历：本科 参加工作时间：…", "简要工作经历：…" and a footer. About 200 bytes per record; the
// same count always gives the same text.
std::string GenerateResumePage(std::size_t records);

// The field list that cuts that page into records of six values.
std::vector<std::string> ResumeFieldList();

// The labels of that list that stand in the text.
std::vector<std::string> ResumeLabels();

}  // namespace vintrel::bench
