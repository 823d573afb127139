// Builds each record's string from its record text and gathers the kept records, each followed
// by the record terminator "\". With a workspace (the record pass's own copy of the text) the
// records are written over the part of it that has been read already; should they ever outgrow
// that part they move to a string of their own.
#pragma once

#include "engine/fieldplan.h"
#include "engine/recordpass.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

inline constexpr char kRecordEnd = '\\';

class RecordCollector {
public:
    RecordCollector(const std::vector<ValuePair>& pairs, RecordFormat format, std::string* workspace);

    // readUpTo: offset in the workspace below which the text is not read again.
    void add(std::string_view recordText, std::size_t readUpTo);

    // The kept records; the workspace, cut to them, when they stayed in it.
    std::string finish();

private:
    void buildRecord(std::string_view recordText);

    const std::vector<ValuePair>& m_pairs;
    RecordFormat m_format;
    std::string* m_workspace;
    bool m_inPlace;
    std::size_t m_used = 0;
    std::string m_value;
    std::string m_record;
    std::string m_accumulator;
};

}  // namespace vintrel
