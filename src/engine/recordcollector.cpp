/*
 * Turns each record text into one record string, with one stretch per value pair, and gathers the
 * kept records. In Record format each stretch is flattened onto its line and followed by ','. In
 * the other format each stretch is followed by the terminator. add writes records over the
 * already-read front of the workspace while they fit below readUpTo, then moves to m_accumulator;
 * finish returns whichever holds them.
 */
#include "engine/recordcollector.h"

#include "engine/stretches.h"

#include <cstring>
#include <utility>

namespace vintrel {

namespace {

// Record format keeps a value on its line: CR LF pairs and spaces go, commas become ";".
void appendRecordValue(std::string& record, std::string_view value)
{
    const std::size_t start = record.size();
    // Each input byte writes at most one byte, so the value's size is an upper bound, and the
    // string is cut back once the loop ends.
    record.resize(start + value.size());
    char* out = record.data() + start;
    const char* in = value.data();
    const char* const end = in + value.size();
    while (in < end) {
        const char c = *in++;
        if (c == ' ')
            continue;
        // A CR without a following LF is kept.
        if (c == '\r' && in < end && *in == '\n') {
            ++in;
            continue;
        }
        *out++ = c == ',' ? ';' : c;
    }
    record.resize(static_cast<std::size_t>(out - record.data()));
}

}  // namespace

RecordCollector::RecordCollector(const std::vector<ValuePair>& pairs, RecordFormat format, std::string* workspace)
    : m_pairs(pairs), m_format(format), m_workspace(workspace), m_inPlace(workspace != nullptr)
{
}

void RecordCollector::add(std::string_view recordText, std::size_t readUpTo)
{
    buildRecord(recordText);
    // A record of nothing but separators and blanks is dropped.
    if (m_record.find_first_not_of(", ") == std::string::npos)
        return;
    m_record.push_back(kRecordEnd);
    if (m_inPlace) {
        // Records must end at or below readUpTo so unread text is not overwritten. With m_used 10,
        // a record of 6 and readUpTo 15, 16 exceeds 15, so this record goes to the accumulator.
        if (m_used + m_record.size() <= readUpTo) {
            std::memcpy(m_workspace->data() + m_used, m_record.data(), m_record.size());
            m_used += m_record.size();
            return;
        }
        // The records already written are copied first, so their order stays the same.
        m_accumulator.assign(m_workspace->data(), m_used);
        m_inPlace = false;
    }
    m_accumulator.append(m_record);
}

std::string RecordCollector::finish()
{
    if (!m_inPlace)
        return std::move(m_accumulator);
    m_workspace->resize(m_used);
    return std::move(*m_workspace);
}

void RecordCollector::buildRecord(std::string_view recordText)
{
    m_record.clear();
    for (const ValuePair& pair : m_pairs) {
        if (m_format == RecordFormat::Record) {
            m_value.clear();
            appendStretches(m_value, recordText, pair.opening, pair.closing, {});
            appendRecordValue(m_record, m_value);
            m_record.push_back(',');
        } else {
            appendStretches(m_record, recordText, pair.opening, pair.closing, {});
            m_record.push_back(kRecordEnd);
        }
    }
}

}  // namespace vintrel
