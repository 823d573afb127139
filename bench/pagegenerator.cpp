/*
 * Builds a page of résumé records from a fixed-seed Lcg, so a given record count always yields the
 * same bytes, and gives the field list and labels that cut that page into records. Each record
 * draws its random values in a fixed order: surname, given name, year, month, sex, employer, duty.
 * Adding or reordering a next() or pick() call changes every record after it. The strings in
 * ResumeFieldList and ResumeLabels must stay in step with the literal text written here.
 */
#include "pagegenerator.h"

#include <array>
#include <cstdint>

namespace vintrel::bench {

namespace {

constexpr std::array<const char*, 12> kSurnames = {"张", "李", "王", "赵", "刘", "陈", "杨", "黄", "周", "吴", "欧阳", "司马"};
constexpr std::array<const char*, 12> kGivenNames = {"伟", "芳", "娜", "敏", "静", "丽强", "磊", "军", "洋", "勇", "艳", "杰明"};
constexpr std::array<const char*, 6> kEmployers = {"北京某软件公司", "上海某会计师事务所", "广州某贸易有限公司",
                                                    "深圳某电子厂", "杭州某设计院", "成都某银行支行"};
constexpr std::array<const char*, 5> kDuties = {"担任会计，负责总账与报表", "从事软件开发与测试工作",
                                                "负责销售渠道拓展和客户维护", "参与工程设计与现场管理",
                                                "任行政主管，管理档案与后勤"};

}  // namespace

std::string GenerateResumePage(std::size_t records)
{
    Lcg random(20240601);
    std::string text;
    text.reserve(records * 240 + 64);  // above the true size, so the string never reallocates
    text += "人才库 共有记录若干条\r\n";
    for (std::size_t i = 0; i < records; ++i) {
        std::string name = random.pick(kSurnames);
        name += random.pick(kGivenNames);
        // The year falls in 1985 to 2022, since there are 38 values from next() % 38, and the
        // month falls in 1 to 12.
        const unsigned year = 1985 + random.next() % 38;
        const unsigned month = 1 + random.next() % 12;
        text += "认证证书\r\n";
        text += name;
        text += "\r\n姓名：";
        text += name;
        // Each record takes one more value from the generator here, whichever sex it picks.
        text += random.next() % 2 ? " 性别：男\r\n" : " 性别：女\r\n";
        text += "学历：本科 参加工作时间：";
        text += std::to_string(year);
        // Pads single-digit months, so month 3 gives "-03" and month 11 gives "-11".
        text += month < 10 ? "-0" : "-";
        text += std::to_string(month);
        text += "\r\n简要工作经历：";
        text += std::to_string(year);
        text += "年起在";
        text += random.pick(kEmployers);
        text += random.pick(kDuties);
        text += "。\r\n详情 第";
        text += std::to_string(i + 1);
        text += "条\r\n";
    }
    return text;
}

std::vector<std::string> ResumeFieldList()
{
    // The entries follow the order of the lines written above, so changing the record's line
    // layout means changing this list and ResumeLabels too.
    return {"认证证书→", "2个↙", "姓名：", "性别：", "学历：", "参加工作时间：", "简要工作经历：", "1个↙"};
}

std::vector<std::string> ResumeLabels()
{
    return {"姓名：", "性别：", "学历：", "参加工作时间：", "简要工作经历："};
}

}  // namespace vintrel::bench
