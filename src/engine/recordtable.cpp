#include "engine/recordtable.h"

#include "engine/numberreading.h"

#include "codepage/gb18030.h"

#include <algorithm>
#include <vector>

namespace vintrel {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string_view trimSpaces(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::size_t countOf(std::string_view text, std::string_view separator)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, at + separator.size()))
        ++n;
    return n;
}

// Splits a row into exactly `columns` cells. A row short of cells gets copies of the separator
// appended to it as it stood before trimming, so spaces at its end stay in its last given cell.
// (The whole separator, not its first character: for "," the same, and a longer separator
// then gives empty cells rather than a stray character in the last one.) The cells point into
// line or into scratch.
void rowCells(std::string_view line, std::string_view separator, std::size_t columns, std::string& scratch,
              std::vector<std::string_view>& cells)
{
    const std::string_view trimmed = trimSpaces(line);
    // An empty line has no cells at all (not one empty cell).
    const std::size_t count = trimmed.empty() ? 0 : countOf(trimmed, separator) + 1;
    if (count >= columns) {
        cells = splitAll(trimmed, separator);
    } else {
        scratch.assign(line);
        for (std::size_t i = count; i < columns; ++i)
            scratch.append(separator);
        const std::string_view padded = trimSpaces(scratch);
        cells = padded.empty() ? std::vector<std::string_view>{} : splitAll(padded, separator);
    }
    cells.resize(columns);  // drops the cells beyond the first line's count
}

// A cell is numeric when, with every "%" removed and surrounding spaces trimmed, it is a plain
// number: "12%", " -3.5 ", "1e6". Grouping, currency signs and hexadecimal are not numbers here.
bool isNumeric(std::string_view cell)
{
    if (cell.find('%') == std::string_view::npos)
        return isPlainNumber(trimSpaces(cell));
    std::string withoutPercent;
    for (char c : cell)
        if (c != '%')
            withoutPercent.push_back(c);
    return isPlainNumber(trimSpaces(withoutPercent));
}

void appendRepeated(std::string& out, std::string_view piece, std::size_t times)
{
    for (std::size_t i = 0; i < times; ++i)
        out.append(piece);
}

// left, then w/2 fill characters per column with joint between columns, then right.
void appendRule(std::string& out, const std::vector<std::size_t>& widths, std::string_view left,
                std::string_view fill, std::string_view joint, std::string_view right)
{
    out.append(left);
    for (std::size_t j = 0; j < widths.size(); ++j) {
        if (j > 0)
            out.append(joint);
        appendRepeated(out, fill, widths[j] / 2);
    }
    out.append(right);
    out.append(kLineBreak);
}

}  // namespace

std::string FormatRecordTable(std::string_view text, std::string_view separator)
{
    if (text.empty() || separator.empty())
        return std::string(text);
    std::vector<std::string_view> rows = splitAll(text, kLineBreak);
    const std::size_t columns = rows.front().empty() ? 0 : countOf(rows.front(), separator) + 1;
    if (columns == 0)
        return std::string(text);
    if (trimSpaces(rows.back()).empty())
        rows.pop_back();
    if (rows.empty())
        return std::string(text);

    // Two passes over the rows (widths, then output) keep memory to the table itself.
    std::string scratch;
    std::vector<std::string_view> cells;
    std::vector<std::size_t> widths(columns, 0);
    for (std::string_view row : rows) {
        rowCells(row, separator, columns, scratch, cells);
        for (std::size_t j = 0; j < columns; ++j)
            widths[j] = std::max(widths[j], gbkWidth(cells[j]));
    }
    for (std::size_t& w : widths)
        w = w == 0 ? 2 : w + w % 2;

    std::string out;
    out.reserve(text.size() * 2 + rows.size() * (columns * 6 + 12));
    appendRule(out, widths, "┏", "━", "┯", "┓");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            appendRule(out, widths, "┠", "─", "┼", "┨");
        rowCells(rows[r], separator, columns, scratch, cells);
        out.append("┃");
        for (std::size_t j = 0; j < columns; ++j) {
            if (j > 0)
                out.append("│");
            const std::size_t padding = widths[j] - gbkWidth(cells[j]);
            const bool rightAligned = isNumeric(cells[j]);
            if (rightAligned)
                out.append(padding, ' ');
            out.append(cells[j]);
            if (!rightAligned)
                out.append(padding, ' ');
        }
        out.append("┃");
        out.append(kLineBreak);
    }
    appendRule(out, widths, "┗", "━", "┷", "┛");
    return out;
}

}  // namespace vintrel
