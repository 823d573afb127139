// What a site's robots.txt lets one crawler fetch: the groups of lines for its product token (or
// for "*"), Allow and Disallow paths with * and a closing $, the longest match deciding, and the
// Crawl-delay line. Standard C++ only; no malformed file makes it throw.
//
//   const RobotsRules rules = RobotsRules::parse(body, "Vintrel");
//   const RobotsRules::Verdict verdict = rules.check("/list.asp?page=2");
//   if (!verdict.allowed)
//       report(verdict.rule);  // "Disallow: /list.asp"
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

// The rules a robots.txt gives one crawler.
class RobotsRules {
public:
    // How much of a body is read: a longer one is cut at its last line end before this size.
    static constexpr std::size_t maxBodyBytes = 500 * 1024;

    // Reads a robots.txt body for the crawler whose product token is `agent` (e.g. "Vintrel";
    // anything after the token's letters, hyphens and underscores, such as "/2.2", is ignored).
    // The lines of every group naming the agent count together; without such a group, those of
    // every "*" group; without either, nothing is disallowed.
    static RobotsRules parse(std::string_view body, std::string_view agent);
    static RobotsRules allowingAll();     // a robots.txt that is missing (4xx)
    static RobotsRules disallowingAll();  // one that could not be fetched (5xx, network)

    struct Verdict {
        bool allowed = true;
        // The deciding line as "Disallow: /private/" or "Allow: /x"; empty when no rule matched
        // (and for disallowingAll(), where no line decides).
        std::string rule;
    };
    // `pathAndQuery` is the address's path with its query, as sent ("/a/b.htm?x=1"); empty means
    // "/". The longest matching pattern, counted in bytes as written in the file, decides; an
    // Allow wins a tie. /robots.txt itself is always allowed.
    Verdict check(std::string_view pathAndQuery) const;

    // Crawl-delay of the chosen group(s) in seconds (a non-standard but common line), the first
    // one that is a non-negative decimal number; nullopt when absent or unusable. Not capped.
    std::optional<double> crawlDelaySeconds() const;

    // Whether one Allow or Disallow value matches a path with its query, both compared with their
    // percent-escapes brought to one form: the match check() makes for each rule, open for tests
    // and the fuzz target.
    static bool patternMatches(std::string_view pattern, std::string_view pathAndQuery);

private:
    struct Rule {
        bool allow = false;
        bool anchored = false;               // the pattern ended in "$": the whole path must match
        std::vector<std::u16string> pieces;  // between the wildcards, in comparison form
        std::string written;                 // the value as it stood in the file
    };

    std::vector<Rule> m_rules;
    std::optional<double> m_crawlDelay;
    bool m_disallowAll = false;
};

}  // namespace vintrel
