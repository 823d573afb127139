// The text operations of the record pass carried out literally, for the tests to check the fast
// ones against: every edit splices the whole text, every search runs on the edited text, and
// every replacement is a fresh copy. Slow, but with no shortcuts to get wrong.
#pragma once

#include "engine/fieldplan.h"
#include "engine/recordpass.h"
#include "engine/valuesearch.h"

#include <string>
#include <vector>

namespace vintrel::literal {

inline std::string ReplaceAll(const std::string& text, const std::string& what, const std::string& replacement)
{
    if (what.empty())
        return text;
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, copied)) {
        result += text.substr(copied, at - copied) + replacement;
        copied = at + what.size();
    }
    return result + text.substr(copied);
}

inline std::string MarkLineBreaks(std::string text, const std::string& reference, MarkDirection direction, int count)
{
    const std::string lineBreak = "\r\n";
    if (direction == MarkDirection::Forwards) {
        std::size_t i = text.find(reference);
        while (i != std::string::npos) {
            int seen = 0;
            std::size_t markedAt = std::string::npos;
            for (std::size_t p = i; p < text.size(); ++p) {
                if (text.compare(p, 2, lineBreak) == 0 && ++seen == count) {
                    text.replace(p, 2, kEndMark);
                    markedAt = p;
                    break;
                }
            }
            if (markedAt == std::string::npos)
                break;
            i = text.find(reference, markedAt);
        }
        return text;
    }
    std::size_t a = text.rfind(reference);
    while (a != std::string::npos) {
        int seen = 0;
        std::size_t markedAt = std::string::npos;
        for (std::size_t e = a; e >= 1; --e) {
            if (text.compare(e, 2, lineBreak) == 0 && ++seen == count) {
                text.replace(e, 2, kBeginMark);
                markedAt = e;
                break;
            }
        }
        if (markedAt == std::string::npos)
            break;
        a = text.substr(0, markedAt + kBeginMark.size()).rfind(reference);
    }
    return text;
}

// The record pass step by step on the plan; a failure only says so and gives no reason.
inline Result<ExtractedRecords> ExtractRecords(std::string text, const std::vector<std::string>& entries,
                                               RecordFormat format)
{
    const Result<ExtractionPlan> planned = buildExtractionPlan(entries);
    if (!planned)
        return Failure{std::string()};
    const ExtractionPlan& plan = *planned;
    for (const auto& [what, replacement] : plan.replacements)
        text = ReplaceAll(text, what, replacement);
    if (plan.startHandling == StartHandling::Cut) {
        std::size_t at = text.find(plan.startString);
        if (at == std::string::npos || at == 0)
            return Failure{std::string()};
        do
            --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
        text = text.substr(at);
    }
    if (plan.startHandling == StartHandling::Break)
        text = ReplaceAll(text, plan.startString, plan.startString + "\r\n");
    if (plan.leadingAnchor)
        text = MarkLineBreaks(text, plan.leadingAnchor->reference, MarkDirection::Backwards, plan.leadingAnchor->count);
    if (plan.trailingAnchor)
        text = MarkLineBreaks(text, plan.trailingAnchor->reference, MarkDirection::Forwards, plan.trailingAnchor->count);

    std::vector<std::string> pieces;
    const std::string& delimiter = plan.recordDelimiter;
    if (!text.empty() && delimiter.empty())
        pieces.push_back(text);
    if (!text.empty() && !delimiter.empty()) {
        std::size_t start = 0;
        for (std::size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
            pieces.push_back(text.substr(start, at - start));
            start = at + delimiter.size();
        }
        pieces.push_back(text.substr(start));
    }
    std::vector<std::string> candidates;
    if (pieces.size() >= 2) {
        for (const std::string& piece : pieces)
            candidates.push_back(piece + delimiter);
    } else {
        candidates.push_back(text);
    }

    const bool record = format == RecordFormat::Record;
    std::string accumulator;
    for (const std::string& candidate : candidates) {
        std::string recordString;
        for (const ValuePair& pair : plan.valuePairs) {
            std::string value = FindStrMulti(candidate, pair.opening, pair.closing, "");
            if (record)
                value = ReplaceAll(ReplaceAll(ReplaceAll(value, "\r\n", ""), " ", ""), ",", ";");
            recordString += value + (record ? "," : "\\");
        }
        const std::string withoutCommas = ReplaceAll(recordString, ",", "");
        if (withoutCommas.find_first_not_of(' ') != std::string::npos)
            accumulator += recordString + "\\";
    }
    accumulator = ReplaceAll(accumulator, ",\\", "\\");
    if (!accumulator.empty() && accumulator.back() == '\\')
        accumulator.pop_back();
    accumulator = ReplaceAll(accumulator, "\\", "\r\n");
    if (!record) {
        while (accumulator.find("\r\n\r\n") != std::string::npos)
            accumulator = ReplaceAll(accumulator, "\r\n\r\n", "\r\n");
        accumulator = ReplaceAll(accumulator, "\r\n", "\r\n    ");
    }
    const std::size_t count = pieces.size() >= 2 ? pieces.size() - 1 : 1;
    return ExtractedRecords{accumulator, "已对信息进行处理，共获取记录" + std::to_string(count) + "条"};
}

}  // namespace vintrel::literal
