// The site key of a page address, by the dots of its host.
#include "filter/sitekey.h"

#include "qstringprinter.h"

#include <gtest/gtest.h>

namespace vintrel {
namespace {

struct KeyCase {
    const char* name;
    QString address;
    QString key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SiteKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SiteKeyTest, IsCutFromTheHost)
{
    EXPECT_EQ(siteKey(GetParam().address), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SiteKeyTest,
    ::testing::Values(
        KeyCase{"ThreePartHost", QStringLiteral("http://www.site.com/news/list.htm"), QStringLiteral("site")},
        KeyCase{"FourPartHostTakesTheSecondPart", QStringLiteral("http://news.site.com.cn/a.htm"), QStringLiteral("site")},
        // Counted over the whole address this would be "com/news/list", and every link of the
        // site to another folder would count as off-site.
        KeyCase{"TwoPartHostIsTheWholeHost", QStringLiteral("http://example.com/news/list.htm"), QStringLiteral("example.com")},
        KeyCase{"HostWithoutDots", QStringLiteral("http://intranet/a.b.c/page.htm"), QStringLiteral("intranet")},
        KeyCase{"AdjacentDotsGiveTheEmptyKey", QStringLiteral("http://www..com/"), QString()},
        KeyCase{"PortUserAndQueryAreNotTheHost", QStringLiteral("http://me:pw@www.site.com:8080/x.y.z?q=a.b#c.d"), QStringLiteral("site")},
        KeyCase{"CaseOfTheHostAsTheBrowserGivesIt", QStringLiteral("http://WWW.Site.COM/"), QStringLiteral("site")},
        KeyCase{"InternationalNameInItsEncodedForm", QStringLiteral("http://www.例子.cn/"), QStringLiteral("xn--fsqu00a")},
        KeyCase{"AddressOfDigits", QStringLiteral("http://127.0.0.1:8000/list.htm"), QStringLiteral("0")},
        KeyCase{"NoHostGivesTheEmptyKey", QStringLiteral("file:///home/me/site.old/page.htm"), QString()},
        KeyCase{"BlankPage", QStringLiteral("about:blank"), QString()},
        KeyCase{"EmptyAddress", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
