#include "engine/recordpass.h"

#include "engine/fieldplan.h"
#include "engine/linebreakmarks.h"
#include "engine/textedits.h"
#include "engine/valuesearch.h"

#include <optional>
#include <utility>

namespace vintrel {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr char kRecordEnd = '\\';  // ends each record in the accumulator; a line break in the result

// The text being rewritten. It reads the caller's text until the first change, then owns one
// copy that every later step edits in place, so the pass never holds two rewritten copies.
class WorkingText {
public:
    explicit WorkingText(std::string_view input) : m_input(input) {}

    std::string_view view() const { return m_owned ? std::string_view(m_text) : m_input; }
    bool owned() const { return m_owned; }

    std::string& own()
    {
        if (!m_owned) {
            // Room for the marks, breaks and the closing delimiter, so they rarely reallocate.
            m_text.reserve(m_input.size() + m_input.size() / 8 + 64);
            m_text.assign(m_input);
            m_owned = true;
        }
        return m_text;
    }

    void dropFront(std::size_t length)
    {
        if (m_owned)
            m_text.erase(0, length);
        else
            m_input.remove_prefix(length);
    }

    void release()
    {
        std::string().swap(m_text);
        m_input = {};
        m_owned = false;
    }

private:
    std::string_view m_input;
    std::string m_text;
    bool m_owned = false;
};

ExtractionResult failure(std::string reason)
{
    ExtractionResult result;
    result.failureReason = std::move(reason);
    return result;
}

void replaceAll(WorkingText& text, std::string_view what, std::string_view replacement)
{
    if (what.empty() || FindText(text.view(), what) == kNotFound)
        return;
    ReplaceAllText(text.own(), what, replacement);
}

void markLineBreaks(WorkingText& text, const std::optional<Anchor>& anchor, MarkDirection direction)
{
    if (!anchor)
        return;
    const auto marks = FindLineBreakMarks(text.view(), anchor->reference, direction, anchor->count);
    if (marks.empty())
        return;
    const std::string_view mark = direction == MarkDirection::Forwards ? kEndMark : kBeginMark;
    ReplaceAtPositions(text.own(), marks, kLineBreak.size(), mark);
}

std::size_t characterStartBefore(std::string_view text, std::size_t position)
{
    std::size_t start = position - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

// The text keeps the one character in front of the first occurrence of the start string.
std::optional<std::string> cutAtStart(WorkingText& text, const std::string& startString)
{
    if (startString.empty())
        return std::string("开始截取字符串是空的：请在“→”前写上开始截取的字符串");
    const std::size_t at = FindText(text.view(), startString);
    if (at == kNotFound)
        return "开始截取字符串“" + startString + "”在内容中没有找到";
    if (at == 0)
        return "开始截取字符串“" + startString + "”位于内容的最开头，它前面没有可保留的字符，无法截取";
    text.dropFront(characterStartBefore(text.view(), at));
    return std::nullopt;
}

// Record format keeps a value on its line: CR LF pairs and spaces go, commas become ";".
void appendRecordValue(std::string& record, std::string_view value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == ' ')
            continue;
        record.push_back(c == ',' ? ';' : c);
    }
}

class RecordCollector {
public:
    RecordCollector(const std::vector<ValuePair>& pairs, RecordFormat format) : m_pairs(pairs), m_format(format) {}

    void add(std::string_view recordText)
    {
        m_record.clear();
        for (const ValuePair& pair : m_pairs) {
            const std::string value = FindStrMulti(recordText, pair.opening, pair.closing, {});
            if (m_format == RecordFormat::Record) {
                appendRecordValue(m_record, value);
                m_record.push_back(',');
            } else {
                m_record.append(value);
                m_record.push_back(kRecordEnd);
            }
        }
        // A record of nothing but separators and blanks is dropped.
        if (m_record.find_first_not_of(", ") == std::string::npos)
            return;
        m_accumulator.append(m_record);
        m_accumulator.push_back(kRecordEnd);
    }

    std::string take() { return std::move(m_accumulator); }

private:
    const std::vector<ValuePair>& m_pairs;
    RecordFormat m_format;
    std::string m_record;
    std::string m_accumulator;
};

struct CollectedRecords {
    std::string accumulator;
    std::size_t count = 1;
};

// Splits at the delimiter; every piece followed by the delimiter is a record text. The pieces
// are views of the working text, where each one but the last is already followed by it.
CollectedRecords collectRecords(WorkingText& text, const ExtractionPlan& plan, RecordFormat format)
{
    RecordCollector collector(plan.valuePairs, format);
    const std::string_view delimiter = plan.recordDelimiter;
    const std::size_t first = delimiter.empty() || text.view().empty() ? kNotFound : FindText(text.view(), delimiter);
    if (first == kNotFound) {
        collector.add(text.view());
        return {collector.take(), 1};
    }
    const std::size_t textSize = text.view().size();
    std::string lastRecord;
    if (text.owned())
        text.own().append(delimiter);
    const std::string_view all = text.view();
    const std::string_view original = all.substr(0, textSize);  // the delimiter search stays inside

    std::size_t count = 0;
    std::size_t pieceStart = 0;
    for (std::size_t at = first; at != kNotFound; at = FindText(original, delimiter, pieceStart)) {
        collector.add(all.substr(pieceStart, at - pieceStart + delimiter.size()));
        pieceStart = at + delimiter.size();
        ++count;
    }
    if (text.owned()) {
        collector.add(all.substr(pieceStart));
    } else {
        lastRecord.reserve(textSize - pieceStart + delimiter.size());
        lastRecord.append(original.substr(pieceStart)).append(delimiter);
        collector.add(lastRecord);
    }
    return {collector.take(), count};
}

// ",\" becomes "\", a final "\" goes, and every "\" becomes CR LF.
std::string closeRecords(const std::string& accumulator)
{
    std::size_t ends = 0;
    for (std::size_t at = accumulator.find(kRecordEnd); at != std::string::npos; at = accumulator.find(kRecordEnd, at + 1))
        ++ends;
    std::string result;
    result.reserve(accumulator.size() + ends);
    const std::string_view text = accumulator;
    std::size_t copied = 0;
    for (std::size_t at = text.find(kRecordEnd); at != std::string_view::npos; at = text.find(kRecordEnd, at + 1)) {
        std::size_t stretchEnd = at;
        if (stretchEnd > copied && text[stretchEnd - 1] == ',')
            --stretchEnd;
        result.append(text.substr(copied, stretchEnd - copied));
        if (at + 1 < text.size())
            result.append(kLineBreak);
        copied = at + 1;
    }
    result.append(text.substr(copied));
    return result;
}

// Runs of line breaks become one, and every line after the first is indented by four spaces.
std::string indentParagraphs(const std::string& text)
{
    constexpr std::string_view kIndentedBreak = "\r\n    ";
    std::size_t breaks = 0;
    for (std::size_t at = text.find(kLineBreak); at != std::string::npos; at = text.find(kLineBreak, at + 2))
        ++breaks;
    std::string result;
    result.reserve(text.size() + breaks * 4);
    std::size_t copied = 0;
    for (std::size_t at = text.find(kLineBreak); at != std::string::npos; at = text.find(kLineBreak, copied)) {
        result.append(text, copied, at - copied);
        result.append(kIndentedBreak);
        copied = at + 2;
        while (text.compare(copied, 2, kLineBreak) == 0)
            copied += 2;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

}  // namespace

ExtractionResult ExtractRecords(std::string_view text, const std::vector<std::string>& entries, RecordFormat format)
{
    PlanOutcome outcome = BuildExtractionPlan(entries);
    if (!outcome.ok())
        return failure(std::move(outcome.failure));
    const ExtractionPlan& plan = *outcome.plan;

    WorkingText working(text);
    for (const auto& [what, replacement] : plan.replacements)
        replaceAll(working, what, replacement);

    if (plan.startHandling == StartHandling::Cut) {
        if (auto reason = cutAtStart(working, plan.startString))
            return failure(std::move(*reason));
    } else if (plan.startHandling == StartHandling::Break) {
        replaceAll(working, plan.startString, plan.startString + std::string(kLineBreak));
    }

    markLineBreaks(working, plan.leadingAnchor, MarkDirection::Backwards);
    markLineBreaks(working, plan.trailingAnchor, MarkDirection::Forwards);

    CollectedRecords records = collectRecords(working, plan, format);
    working.release();

    ExtractionResult result;
    result.succeeded = true;
    result.statusMessage = "已对信息进行处理，共获取记录" + std::to_string(records.count) + "条";
    std::string closed = closeRecords(records.accumulator);
    std::string().swap(records.accumulator);
    result.text = format == RecordFormat::Record ? std::move(closed) : indentParagraphs(closed);
    return result;
}

}  // namespace vintrel
