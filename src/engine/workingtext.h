// The text that the record pass rewrites. It reads the caller's text until the first change,
// which makes one copy; every later change edits that copy in place (with room reserved for the
// marks and line breaks to come), so the pass holds one text of about the input's size. The
// record collector may then gather the records into the front of that copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

class WorkingText {
public:
    explicit WorkingText(std::string_view input);

    std::string_view view() const;
    bool owned() const { return m_owned; }
    std::string& ownText() { return m_text; }  // the copy; meaningful only when owned()

    // Every occurrence of what (left to right, not overlapping); an empty what changes nothing.
    void replaceAll(std::string_view what, std::string_view replacement);
    // The length bytes at each position (ascending, not overlapping).
    void replaceAt(const std::vector<std::size_t>& positions, std::size_t length, std::string_view replacement);
    void dropFront(std::size_t length);
    // Frees the copy.
    void release();

private:
    std::size_t headroom() const;
    void adopt(std::string text);

    std::string_view m_input;
    std::string m_text;
    bool m_owned = false;
};

}  // namespace vintrel
