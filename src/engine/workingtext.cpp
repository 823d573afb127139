#include "engine/workingtext.h"

#include "engine/textedits.h"

#include <utility>

namespace vintrel {

WorkingText::WorkingText(std::string_view input) : m_input(input) {}

std::string_view WorkingText::view() const
{
    return m_owned ? std::string_view(m_text) : m_input;
}

void WorkingText::replaceAll(std::string_view what, std::string_view replacement)
{
    if (what.empty())
        return;
    if (replacement.size() > what.size()) {
        replaceAt(findAllText(view(), what), what.size(), replacement);
        return;
    }
    // Shrinking needs no list of positions, which for a one-byte search text could be large.
    if (findText(view(), what) == kNotFound)
        return;
    if (m_owned) {
        replaceAllText(m_text, what, replacement);
        return;
    }
    std::string copy;
    copy.reserve(m_input.size() + headroom());
    appendReplacingAll(copy, m_input, what, replacement);
    adopt(std::move(copy));
}

void WorkingText::replaceAt(const std::vector<std::size_t>& positions, std::size_t length,
                            std::string_view replacement)
{
    if (positions.empty())
        return;
    if (m_owned) {
        replaceAtPositions(m_text, positions, length, replacement);
        return;
    }
    std::string copy;
    copy.reserve(m_input.size() + positions.size() * replacement.size() + headroom());
    appendReplacingAtPositions(copy, m_input, positions, length, replacement);
    adopt(std::move(copy));
}

void WorkingText::dropFront(std::size_t length)
{
    if (m_owned)
        m_text.erase(0, length);
    else
        m_input.remove_prefix(length);
}

void WorkingText::release()
{
    std::string().swap(m_text);
    m_input = {};
    m_owned = false;
}

// Spare room for the marks and line breaks still to come and for the delimiter that closes the
// last record, so that they rarely have to reallocate (which would briefly need two copies).
std::size_t WorkingText::headroom() const
{
    return m_input.size() / 8 + 64;
}

void WorkingText::adopt(std::string text)
{
    m_text = std::move(text);
    m_owned = true;
}

}  // namespace vintrel
