#include "engine/fieldsuggestion.h"

#include "engine/labelcandidates.h"
#include "engine/recordpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vintrel {
namespace {

using Entries = std::vector<std::string>;

// Sample pages are written with LF; the engine reads CR LF.
std::string crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Excerpts of real texts, as a browser's or a pager's dump shows them, kept as files so that their
// blanks and line ends stay as they were.
std::string fixture(const char* name)
{
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "../fixtures/suggest" / name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return crlf(text.str());
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::size_t emptyValues(const std::vector<std::string>& records)
{
    std::size_t empty = 0;
    for (const std::string& record : records) {
        std::size_t start = 0;
        for (std::size_t at = 0; at <= record.size(); ++at) {
            if (at == record.size() || record[at] == ',') {
                empty += at == start;
                start = at + 1;
            }
        }
    }
    return empty;
}

struct LabelRow {
    std::string line;
    std::vector<std::pair<std::size_t, std::string>> labels;  // offset, label
};

TEST(findLabelsInLine, TakesShortNamesBeforeAColonWhereALabelBegins)
{
    const LabelRow rows[] = {
        {"姓名：张三", {{0, "姓名："}}},
        {"姓名：张三 性别：男　学历：本科", {{0, "姓名："}, {16, "性别："}, {31, "学历："}}},
        {"　　姓名：张三", {{6, "姓名："}}},
        {"张三\t电话：111\t地址：北京", {{7, "电话："}, {20, "地址："}}},
        {"价格（元）：100", {{0, "价格（元）："}}},
        {"Syntax: ls [OPTION]", {{0, "Syntax:"}}},
        {"Module Identifier: m1", {{0, "Module Identifier:"}}},
        {"规格:500g 数量:5", {{0, "规格:"}, {12, "数量:"}}},
        // a later colon inside a value, without a blank before its name, is part of the value
        {"说明：价格：以实际为准", {{0, "说明："}}},
        // addresses, paths, scopes, times and numbers
        {"http://example.com/a:b", {}},
        {"C:\\Windows", {}},
        {"std::vector<int> v;", {}},
        {"12:30 开会", {}},
        {"１２：３０", {}},
        {"2024：总结", {}},
        // sentences: too many words, sentence punctuation, too long; prose words after a blank
        {"The reasons are as follows: one", {}},
        {"这是一句话，里面有逗号：不是标签", {}},
        {"一二三四五六七八九十一二三：太长", {}},
        {"Note that the time is: late", {}},
        // characters that mean something in a field list
        {"a|b：x", {}},
        {"→下一页：x", {}},
        {"\xFF\xFE：x", {}},
    };
    for (const LabelRow& row : rows) {
        std::vector<std::pair<std::size_t, std::string>> found;
        for (const LabelInLine& l : findLabelsInLine(row.line))
            found.emplace_back(l.offset, std::string(l.label));
        EXPECT_EQ(found, row.labels) << row.line;
    }
}

TEST(scanLabels, KeepsRepeatedLabelsMostFrequentFirstWithTheirLines)
{
    const std::string text = crlf("页首\n姓名：张三 性别：男\n姓名：李四\n备注：一次\n性别：女\n");
    const LabelScan scan = scanLabels(text, 8);
    ASSERT_EQ(scan.labels, (std::vector<std::string_view>{"姓名：", "性别："}));
    EXPECT_EQ(scan.counts, (std::vector<std::size_t>{2, 2}));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> labelAndLine;
    for (const LabelOccurrence& o : scan.occurrences) {
        labelAndLine.emplace_back(o.label, o.line);
        EXPECT_EQ(text.compare(o.offset, scan.labels[o.label].size(), scan.labels[o.label]), 0);
    }
    EXPECT_EQ(labelAndLine, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {1, 1}, {0, 2}, {1, 4}}));
}

struct SuggestionRow {
    const char* name;
    std::string text;
    std::vector<Entries> lists;        // every suggestion, best first
    std::vector<std::string> records;  // what the best list cuts, in record format
};

void PrintTo(const SuggestionRow& row, std::ostream* out) { *out << row.name; }

class SuggestFieldListsTest : public ::testing::TestWithParam<SuggestionRow> {};

TEST_P(SuggestFieldListsTest, SuggestsListsThatThePassCutsIntoTheRecords)
{
    const SuggestionRow& row = GetParam();
    const std::vector<FieldSuggestion> suggestions = suggestFieldLists(row.text);
    std::vector<Entries> lists;
    for (const FieldSuggestion& s : suggestions)
        lists.push_back(s.entries);
    EXPECT_EQ(lists, row.lists);
    if (suggestions.empty() || row.lists.empty())
        return;

    const Result<ExtractedRecords> pass = ExtractRecords(row.text, suggestions[0].entries, RecordFormat::Record);
    ASSERT_TRUE(pass) << pass.error();
    EXPECT_EQ(splitLines(pass->text), row.records);
    EXPECT_EQ(suggestions[0].records, row.records.size());
    EXPECT_EQ(suggestions[0].emptyValues, emptyValues(row.records));
    for (std::size_t i = 1; i < suggestions.size(); ++i)
        EXPECT_GE(suggestions[i - 1].score, suggestions[i].score);
}

// Six products: a name line above each, a line after each, 库存 in two of them and the price
// last. A missing 库存 would empty the colour before it, so the best list leaves it out and its
// text stays with the colour.
const std::string kShop = crlf(R"(商品列表 共6件
华为手机 Mate 60
品牌：华为
颜色：黑色
库存：有货
价格：5999元
加入购物车
小米手机 14
品牌：小米
颜色：白色
价格：3999元
加入购物车
荣耀平板 9
品牌：荣耀
颜色：灰色
价格：1999元
加入购物车
OPPO 耳机
品牌：OPPO
颜色：白色
库存：缺货
价格：499元
加入购物车
vivo 手表
品牌：vivo
颜色：黑色
价格：1299元
加入购物车
联想 笔记本
品牌：联想
颜色：银色
价格：4999元
加入购物车
第1页 共1页
)");

// 规格 in six of eight records, 备注 in three: listing 规格 costs the two records without it
// their name as well, which still cuts more values than leaving it to run into the name; listing
// 备注 too would empty far more.
const std::string kOptionalInMost = crlf(R"(价目表
名称：苹果
规格：500克
备注：新到
价格：5元
名称：香蕉
规格：1千克
价格：3元
名称：橙子
价格：4元
名称：葡萄
规格：250克
备注：限量
价格：9元
名称：梨
规格：500克
价格：6元
名称：桃
价格：7元
名称：李子
规格：300克
备注：特价
价格：8元
名称：西瓜
规格：5千克
价格：20元
)");

const std::string kTwoLists = crlf(R"(本站人员与产品
人员名单
姓名：张三
职务：经理
电话：010-1111
姓名：李四
职务：会计
电话：010-2222
姓名：王五
职务：出纳
电话：010-3333
产品目录
型号：A100
重量：3kg
产地：上海
型号：B200
重量：5kg
产地：苏州
型号：C300
重量：7kg
产地：杭州
型号：D400
重量：9kg
产地：宁波
版权所有
)");

// "名称：" stands inside "公司名称：": the longer label is replaced by a character the page
// lacks, so that the shorter one is found only where it begins a label.
const std::string kNestedLabels = crlf(R"(供应商
名称：螺丝
公司名称：华东五金
数量：100
名称：螺母
公司名称：华南五金
数量：200
名称：垫片
公司名称：西北五金
数量：300
)");

// The start label also stands inside a value: a mark for the name line above it would fall there
// as well, so the list does without the name line.
const std::string kStartLabelInValue = crlf(R"(会员名单
王小明
姓名：王明
简介：曾用姓名：王小明
电话：111
李大华
姓名：李华
简介：无
电话：222
赵小刚
姓名：赵刚
简介：无
电话：333
钱小多
姓名：钱多
简介：无
电话：444
)");

// Records that share a line have no line break after their last value: the last label ends
// each record and its value is given up.
const std::string kOneLine = crlf("姓名：张三 性别：男 学历：本科 姓名：李四 性别：女 学历：硕士 姓名：王五 性别：男 学历：博士\n");

// The last value stands on the line below its label, and that line is no name line of the next
// record.
const std::string kValueBelowLabel = crlf(R"(招聘信息
职位：会计
薪资：
5000元
职位：出纳
薪资：
4000元
职位：文员
薪资：
3000元
)");

// Table rows: the name cell before the first label and the last cell's line break are the same
// line break, so one list takes the last value and another the name.
const std::string kTableRows = crlf("名单\n张三\t电话：111\t地址：北京\t邮编：100000\n李四\t电话：222\t地址：上海\t邮编：200000\n"
                                    "王五\t电话：333\t地址：广州\t邮编：510000\n");

// The first stanzas of /usr/share/doc/bash/copyright (machine-readable copyright format).
const std::string kDebianCopyright = crlf(R"(Files: *
Copyright: (C) 1987-2022 Free Software Foundation, Inc.
License: GPL-3+

Files: examples/shellmath/*
Copyright: (c) 2020 by Michael Wood. All rights reserved.
License: GPL-3+

Files: support/bash.xbm
Copyright: (C) 1992 Simon Marshall
License: GPL-3+

Files: support/checkbashisms
Copyright:
 Copyright (C) 1998 Richard Braakman
 Copyright (C) 2002 Josip Rodin
 Copyright (C) 2003 Julian Gilbey
License: GPL-3+
)");

// Nodes of a heap profile (w3m's dump of valgrind's DHAT manual): "Total:" begins each node, and
// also stands alone on lines of its own, which are no record of these labels.
const std::string kProfileNodes = fixture("dhat-nodes.txt");

// apt-cache show: a package as offered and as installed, whose fields come in other orders. A list
// in either order empties the values of the other records; the list of the fields all three keep
// in one order empties none.
const std::string kPackageEntries = fixture("apt-cache-show.txt");

// Stanzas of /usr/share/doc/perl/copyright. The last has no "Comment:", so a list ending there
// runs that record into the next; and a comment, set in under its label, goes on past the line
// that "2个↙" takes, nor is its last line a name line above the next record.
const std::string kCopyrightStanzas = fixture("perl-copyright.txt");

// Stanzas of the same file whose comments are one line each, a blank line after it: the comment
// is whole, so the list that takes it stays first.
const std::string kShortComments = fixture("perl-copyright-short-comments.txt");

const std::string kProse = crlf(R"(It was a bright cold day in April, and the clocks were striking thirteen. Winston Smith,
his chin nuzzled into his breast in an effort to escape the vile wind, slipped quickly
through the glass doors of Victory Mansions. Note: the hallway smelt of boiled cabbage.
See http://example.com at 12:30 today. 他说：明天再来。她说：好的。
)");

INSTANTIATE_TEST_SUITE_P(
    Pages, SuggestFieldListsTest,
    ::testing::Values(
        SuggestionRow{"ChineseListing",
                      kShop,
                      {{"2个↙", "品牌：", "颜色：", "价格：", "1个↙"}, {"2个↙", "品牌：", "颜色：", "库存：", "价格：", "1个↙"}},
                      {"华为手机Mate60,华为,黑色库存：有货,5999元", "小米手机14,小米,白色,3999元", "荣耀平板9,荣耀,灰色,1999元",
                       "OPPO耳机,OPPO,白色库存：缺货,499元", "vivo手表,vivo,黑色,1299元", "联想笔记本,联想,银色,4999元"}},
        SuggestionRow{"OptionalFieldInMostRecords",
                      kOptionalInMost,
                      {{"名称：", "规格：", "价格：", "1个↙"}, {"名称：", "价格：", "1个↙"}},
                      {"苹果,500克备注：新到,5元", "香蕉,1千克,3元", ",,4元", "葡萄,250克备注：限量,9元", "梨,500克,6元", ",,7元",
                       "李子,300克备注：特价,8元", "西瓜,5千克,20元"}},
        SuggestionRow{"TwoListsOnOnePage",
                      kTwoLists,
                      {{"型号：", "重量：", "产地：", "1个↙"}, {"姓名：", "职务：", "电话：", "1个↙"}},
                      {"A100,3kg,上海", "B200,5kg,苏州", "C300,7kg,杭州", "D400,9kg,宁波"}},
        SuggestionRow{"LabelInsideAnotherLabel",
                      kNestedLabels,
                      {{"名称：", "公司名称：|①", "数量：", "1个↙"}},
                      {"螺丝,华东五金,100", "螺母,华南五金,200", "垫片,西北五金,300"}},
        SuggestionRow{"StartLabelInsideAValue",
                      kStartLabelInValue,
                      {{"姓名：", "简介：", "电话：", "1个↙"}},
                      {"王明,曾用姓名：王小明,111", "李华,无,222", "赵刚,无,333", "钱多,无,444"}},
        SuggestionRow{"RecordsOnOneLine", kOneLine, {{"姓名：", "性别：", "学历："}}, {"张三,男", "李四,女", "王五,男"}},
        SuggestionRow{"ValueBelowItsLabel", kValueBelowLabel, {{"职位：", "薪资：", "2个↙"}}, {"会计,5000元", "出纳,4000元", "文员,3000元"}},
        SuggestionRow{"TableRows",
                      kTableRows,
                      {{"电话：", "地址：", "邮编：", "1个↙"}, {"1个↙", "电话：", "地址：", "邮编："}},
                      {"111\t,北京\t,100000", "222\t,上海\t,200000", "333\t,广州\t,510000"}},
        SuggestionRow{"EnglishDocumentation",
                      kDebianCopyright,
                      {{"Files:", "Copyright:", "License:", "1个↙"}},
                      {"*,(C)1987-2022FreeSoftwareFoundation;Inc.,GPL-3+",
                       "examples/shellmath/*,(c)2020byMichaelWood.Allrightsreserved.,GPL-3+",
                       "support/bash.xbm,(C)1992SimonMarshall,GPL-3+",
                       "support/checkbashisms,Copyright(C)1998RichardBraakmanCopyright(C)2002JosipRodinCopyright(C)2003JulianGilbey,GPL-3+"}},
        SuggestionRow{"RecordStartAlsoStandsAlone",
                      kProfileNodes,
                      {{"Total:", "At t-gmax:", "At t-end:", "Reads:", "Writes:", "1个↙"}},
                      {"1;355;253;987bytes(100%;67;454.81/Minstr)in5;943;417blocks(100%;295.82/Minstr),423;930;307bytes(100%)in1;575;682blocks(100%),"
                       "258;002bytes(100%)in2;129blocks(100%),5;478;606;988bytes(100%;272;685.7/Minstr);4.04/byte,"
                       "2;040;294;800bytes(100%;101;551.22/Minstr);1.51/byte",
                       "54;533;440bytes(4.02%;2;714.28/Minstr)in458;839blocks(7.72%;22.84/Minstr),0bytes(0%)in0blocks(0%),0bytes(0%)in0blocks(0%),"
                       "15;993;012bytes(0.29%;796.02/Minstr);0.29/byte,20;974;752bytes(1.03%;1;043.97/Minstr);0.38/byte",
                       // the lone "Total:" lines before the last node run into its first value
                       "5;175blocks(0.09%;0.26/Minstr)Allocatedat{[5insignificant]}}Total:3;407;848bytes(0.25%;169.62/Minstr)in393;214blocks(6.62%;19.57/"
                       "Minstr)Total:23;068;584bytes(1.7%;1;148.19/Minstr)in262;143blocks(4.41%;13.05/Minstr)Total:7;339;920bytes(0.54%;365.33/Minstr)"
                       "in262;140blocks(4.41%;13.05/Minstr)Max:3;669;960bytesin131;070blocks,3;336;400bytes(0.79%)in119;157blocks(7.56%),0bytes(0%)in0"
                       "blocks(0%),0bytes(0%;0/Minstr);0/byte,0bytes(0%;0/Minstr);0/byte"}},
        SuggestionRow{"LabelsInDifferingOrders",
                      kPackageEntries,
                      {{"Package:", "Essential:", "Installed-Size:", "Maintainer:", "Architecture:", "Pre-Depends:", "Description:",
                        "Description-md5:", "Homepage:", "1个↙"},
                       {"Package:", "Version:", "Essential:", "Installed-Size:", "Maintainer:", "Architecture:", "Pre-Depends:",
                        "Description:", "Description-md5:", "Homepage:", "Section:", "Priority:", "1个↙"}},
                      {"sedVersion:4.9-1+deb12u1,yes,987,ClintAdams<clint@debian.org>,amd64,libacl1(>=2.2.23);libc6(>=2.34);libselinux1(>=3.1~),"
                       "GNUstreameditorforfiltering/transformingtext,2ed71305ee7a49ce4438c58140980d2fMulti-Arch:foreign,https://www.gnu.org/software/sed/",
                       "sed,yesStatus:installokinstalledPriority:requiredSection:utils,987,ClintAdams<clint@debian.org>,amd64Multi-Arch:foreignVersion:4.9-1,"
                       "libacl1(>=2.2.23);libc6(>=2.34);libselinux1(>=3.1~),GNUstreameditorforfiltering/transformingtext,2ed71305ee7a49ce4438c58140980d2f,"
                       "https://www.gnu.org/software/sed/",
                       "gzipVersion:1.12-1,yes,252,MilanKupcevic<milan@debian.org>,amd64Depends:dpkg(>=1.15.4)|install-info,libc6(>=2.33)Suggests:less,"
                       "GNUcompressionutilities,100720c9e2c6508f1a1f3731537b38e5,https://www.gnu.org/software/gzip/"}},
        SuggestionRow{"LastLabelMissingFromARecord",
                      kCopyrightStanzas,
                      {{"Files:", "Copyright:", "License:", "1个↙"}, {"Files:", "Copyright:", "License:", "Comment:", "2个↙"}},
                      {"builtin.c,Copyright(C)2021byPaulEvansandothers,GPL-1+orArtistic",
                       "perlio.c,Copyright(c)1996-2006;NickIng-SimmonsCopyright(c)2006;2007;2008LarryWallandothers,GPL-1+orArtistic",
                       "malloc.c,ModificationsCopyrightIlyaZakharevich1996-99.,GPL-1+orArtistic",
                       "mro_core.c,Copyright(c)2007BrandonLBlackCopyright(c)2007;2008LarryWallandothers,GPL-1+orArtistic",
                       "perl.c,Copyright(C)1987-2022byLarryWallandothersOS/2portCopyright(c)1990;1991;RaymondChen;KaiUweRommelVersion5portCopyright"
                       "(c)1994-2002;AndreasKaiser;IlyaZakharevich,GPL-1+orArtistic",
                       "time64.c,Copyright(c)2007-2008MichaelGSchwern.ThissoftwareoriginallyderivedfromPaulSheer'spivotal_gmtime_r.c.,Expat"}},
        SuggestionRow{"ValueBelowItsLabelEndsAtABlankLine",
                      kShortComments,
                      {{"Files:", "Copyright:", "License:", "Comment:", "2个↙"}, {"Files:", "Copyright:", "License:", "1个↙"}},
                      {"perlio.c,Copyright(c)1996-2006;NickIng-SimmonsCopyright(c)2006;2007;2008LarryWallandothers,GPL-1+orArtistic,"
                       "ThisfileisapartofPerlitself;licensedasabove.",
                       "malloc.c,ModificationsCopyrightIlyaZakharevich1996-99.,GPL-1+orArtistic,ThisfileisapartofPerlitself;licensedasabove.",
                       "mro_core.c,Copyright(c)2007BrandonLBlackCopyright(c)2007;2008LarryWallandothers,GPL-1+orArtistic,"
                       "ThisfileisapartofPerlitself;licensedasabove.",
                       "win32/fcrypt.c,Copyright(C)1993EricYoung-seeREADMEformoredetails,GPL-1+orArtistic,ThisfileisapartofPerlitself;licensedasabove.",
                       "dist/threads/*,unknown,GPL-1+orArtistic,threadsisreleasedunderthesamelicenseasPerl.",
                       "dist/threads-shared/*,unknown,GPL-1+orArtistic,threads::sharedisreleasedunderthesamelicenseasPerl.",
                       // the last stanza has no "Comment:" to close its "License:" value
                       "time64.c,Copyright(c)2007-2008MichaelGSchwern.ThissoftwareoriginallyderivedfromPaulSheer'spivotal_gmtime_r.c.,,"}},
        SuggestionRow{"Prose", kProse, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(suggestFieldLists, GivesAtMostTheCandidatesAskedFor)
{
    EXPECT_EQ(suggestFieldLists(kShop, 1).size(), 1u);
    EXPECT_EQ(suggestFieldLists(kShop, 0).size(), 0u);
    EXPECT_EQ(suggestFieldLists(kShop, 100).size(), 2u);
}

// Inputs that hold nothing to repeat, or far too much of one thing: each gets an answer, and none
// of them a list.
TEST(suggestFieldLists, AnswersBadInputWithNoList)
{
    std::string junk(1 << 20, '\0');
    std::uint32_t state = 7;
    for (char& c : junk) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    std::string distinct;
    for (int i = 0; i < 100000; ++i)
        distinct += "x" + std::to_string(i) + ": v\r\n";
    std::string oneLabel;
    for (int i = 0; i < 200000; ++i)
        oneLabel += "a:\r\n";
    std::string blankColons;
    for (int i = 0; i < 300000; ++i)
        blankColons += " x：";

    const struct {
        const char* name;
        std::string text;
    } inputs[] = {
        {"empty", ""},
        {"one line", "姓名：张三"},
        {"one label", crlf("姓名：张三\n姓名：李四\n")},
        {"one character", std::string(4 << 20, 'a')},
        {"colons", std::string(2 << 20, ':')},
        {"line breaks", std::string(2 << 20, '\n')},
        {"binary junk", junk},
        {"distinct labels", distinct},
        {"one label on every line", oneLabel},
        {"labels on one long line", blankColons},
    };
    for (const auto& input : inputs)
        EXPECT_TRUE(suggestFieldLists(input.text).empty()) << input.name;
}

}  // namespace
}  // namespace vintrel
