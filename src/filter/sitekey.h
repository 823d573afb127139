// The site key of a page address: the text that a link's address must contain for the
// off-site link filter to count the link as one of the page's own site.
//
//   siteKey("http://www.site.com/news/list.htm")  -> "site"
//   siteKey("http://example.com/news/list.htm")   -> "example.com"
#pragma once

#include <QString>

namespace vintrel {

// The dots are counted within the address's host, never in its path: with two dots or more,
// the text between the first and the second dot (empty when they stand together); with fewer,
// the whole host. An address without a host (about:blank, a local file) gives the empty key,
// which every link with an address contains.
QString siteKey(const QString& address);

}  // namespace vintrel
