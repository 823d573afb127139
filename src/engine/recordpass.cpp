#include "engine/recordpass.h"

#include "codepage/utf8.h"
#include "engine/fieldplan.h"
#include "engine/linebreakmarks.h"
#include "engine/recordcollector.h"
#include "engine/textedits.h"
#include "engine/valuesearch.h"
#include "engine/workingtext.h"

#include <cstring>
#include <optional>
#include <utility>

namespace vintrel {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

void markLineBreaks(WorkingText& text, const std::optional<Anchor>& anchor, MarkDirection direction)
{
    if (!anchor)
        return;
    const std::string_view mark = direction == MarkDirection::Forwards ? kEndMark : kBeginMark;
    text.replaceAt(findLineBreakMarks(text.view(), anchor->reference, direction, anchor->count),
                   kLineBreak.size(), mark);
}

// The text keeps the one character in front of the first occurrence of the start string.
Result<void> cutAtStart(WorkingText& text, const std::string& startString)
{
    if (startString.empty())
        return Failure{"开始截取字符串是空的：请在“→”前写上开始截取的字符串"};
    const std::size_t at = findText(text.view(), startString);
    if (at == kNotFound)
        return Failure{"开始截取字符串“" + startString + "”在内容中没有找到"};
    if (at == 0)
        return Failure{"开始截取字符串“" + startString + "”位于内容的最开头，它前面没有可保留的字符，无法截取"};
    text.dropFront(utf8CharacterStartBefore(text.view(), at));
    return {};
}

struct CollectedRecords {
    std::string accumulator;
    std::size_t count = 1;
};

// Splits at the delimiter; every piece followed by the delimiter is a record text. Each piece
// but the last is followed by it in the text already; the pass's own copy gets one more at its
// end, so that every record text is a view.
CollectedRecords collectRecords(WorkingText& text, const ExtractionPlan& plan, RecordFormat format)
{
    const std::string_view delimiter = plan.recordDelimiter;
    const std::size_t textSize = text.view().size();
    const std::size_t first = delimiter.empty() || textSize == 0 ? kNotFound : findText(text.view(), delimiter);
    std::string* workspace = text.owned() ? &text.ownText() : nullptr;
    if (first != kNotFound && workspace)
        workspace->append(delimiter);
    RecordCollector collector(plan.valuePairs, format, workspace);
    const std::string_view all = text.view();
    if (first == kNotFound) {
        collector.add(all, all.size());
        return {collector.finish(), 1};
    }
    const std::string_view original = all.substr(0, textSize);  // delimiters are looked for only here

    std::size_t count = 0;
    std::size_t pieceStart = 0;
    for (std::size_t at = first; at != kNotFound; at = findText(original, delimiter, pieceStart)) {
        const std::size_t recordEnd = at + delimiter.size();
        collector.add(all.substr(pieceStart, recordEnd - pieceStart), recordEnd);
        pieceStart = recordEnd;
        ++count;
    }
    if (workspace) {
        collector.add(all.substr(pieceStart), all.size());
    } else {
        std::string lastRecord;
        lastRecord.reserve(textSize - pieceStart + delimiter.size());
        lastRecord.append(original.substr(pieceStart)).append(delimiter);
        collector.add(lastRecord, 0);
    }
    return {collector.finish(), count};
}

// Ends the records, in place: ",\" becomes "\", a final "\" goes, and every other "\"
// becomes CR LF. The first sweep only shrinks (forwards), the second only grows (backwards).
void closeRecords(std::string& text)
{
    char* data = text.data();
    const std::size_t size = text.size();
    std::size_t read = 0;
    std::size_t write = 0;
    std::size_t ends = 0;
    while (read < size) {
        const void* hit = std::memchr(data + read, kRecordEnd, size - read);
        const std::size_t at = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : size;
        std::size_t stretchEnd = at;
        if (hit && stretchEnd > read && data[stretchEnd - 1] == ',')
            --stretchEnd;
        std::memmove(data + write, data + read, stretchEnd - read);
        write += stretchEnd - read;
        if (!hit)
            break;
        if (at + 1 < size) {
            data[write++] = kRecordEnd;
            ++ends;
        }
        read = at + 1;
    }
    text.resize(write + ends);
    data = text.data();
    std::size_t source = write;
    std::size_t target = write + ends;
    for (; ends > 0; --ends) {
        const std::size_t at = findLastText(std::string_view(data, source), std::string_view(&kRecordEnd, 1), kNotFound);
        const std::size_t length = source - (at + 1);
        target -= length;
        std::memmove(data + target, data + at + 1, length);
        target -= kLineBreak.size();
        std::memcpy(data + target, kLineBreak.data(), kLineBreak.size());
        source = at;
    }
}

// Article format, in place: runs of line breaks become one, so empty values leave no blank
// lines, and every line after the first is indented by four spaces.
void indentParagraphs(std::string& text)
{
    constexpr std::string_view kIndentedBreak = "\r\n    ";
    char* data = text.data();
    const std::size_t size = text.size();
    std::size_t read = 0;
    std::size_t write = 0;
    std::size_t breaks = 0;
    for (;;) {
        const std::size_t at = findText(std::string_view(data, size), kLineBreak, read);
        const std::size_t stretchEnd = at == kNotFound ? size : at;
        std::memmove(data + write, data + read, stretchEnd - read);
        write += stretchEnd - read;
        if (at == kNotFound)
            break;
        std::memcpy(data + write, kLineBreak.data(), kLineBreak.size());
        write += kLineBreak.size();
        ++breaks;
        read = at + kLineBreak.size();
        while (read + 1 < size && data[read] == '\r' && data[read + 1] == '\n')
            read += kLineBreak.size();
    }
    const std::size_t growth = kIndentedBreak.size() - kLineBreak.size();
    text.resize(write + breaks * growth);
    data = text.data();
    std::size_t source = write;
    std::size_t target = write + breaks * growth;
    for (; breaks > 0; --breaks) {
        const std::size_t at = findLastText(std::string_view(data, source), kLineBreak, kNotFound);
        const std::size_t length = source - (at + kLineBreak.size());
        target -= length;
        std::memmove(data + target, data + at + kLineBreak.size(), length);
        target -= kIndentedBreak.size();
        std::memcpy(data + target, kIndentedBreak.data(), kIndentedBreak.size());
        source = at;
    }
}

}  // namespace

Result<ExtractedRecords> ExtractRecords(std::string_view text, const std::vector<std::string>& entries, RecordFormat format)
{
    Result<ExtractionPlan> planned = buildExtractionPlan(entries);
    if (!planned)
        return Failure{std::move(planned).error()};
    const ExtractionPlan& plan = *planned;

    WorkingText working(text);
    for (const auto& [what, replacement] : plan.replacements)
        working.replaceAll(what, replacement);

    if (plan.startHandling == StartHandling::Cut) {
        if (Result<void> cut = cutAtStart(working, plan.startString); !cut)
            return Failure{std::move(cut).error()};
    } else if (plan.startHandling == StartHandling::Break) {
        working.replaceAll(plan.startString, plan.startString + std::string(kLineBreak));
    }

    markLineBreaks(working, plan.leadingAnchor, MarkDirection::Backwards);
    markLineBreaks(working, plan.trailingAnchor, MarkDirection::Forwards);

    CollectedRecords records = collectRecords(working, plan, format);
    working.release();

    closeRecords(records.accumulator);
    if (format == RecordFormat::Article)
        indentParagraphs(records.accumulator);
    // The records may sit in the front of the pass's copy of the text; give back the rest.
    if (records.accumulator.capacity() / 2 > records.accumulator.size())
        records.accumulator.shrink_to_fit();

    return ExtractedRecords{std::move(records.accumulator),
                            "已对信息进行处理，共获取记录" + std::to_string(records.count) + "条"};
}

}  // namespace vintrel
