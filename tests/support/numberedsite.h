// A site of numbered pages served by a test's FixtureServer: p_1.htm to p_N.htm, each with two
// people (甲N and 乙N) in the people fields and a "下一页" link to the next, the last without one.
// What a run over them appends, page by page, in GB18030.
//
//     serveNumberedPages(server, 30);
//     ... run from numberedPagePath(1) ...
//     EXPECT_EQ(readFile(out), numberedPagesLines(1, 30));
#pragma once

#include "filebytes.h"
#include "fixtureserver.h"

#include <QByteArray>
#include <QString>

namespace vintrel {

inline QString numberedPagePath(int n)
{
    return QStringLiteral("p_%1.htm").arg(n);
}

// slowPage, when not 0, is answered slowMs after its request came.
inline void serveNumberedPages(FixtureServer& server, int pages, int slowPage = 0, int slowMs = 0)
{
    for (int n = 1; n <= pages; ++n) {
        FixtureServer::Response page;
        QString body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>第%1页</title></head><body>").arg(n);
        for (const QString& who : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            body += QStringLiteral("<div>姓名：%1%2</div><div>性别：男</div><div>学历：本科</div>"
                                   "<div>简要工作经历：第%2页</div>")
                        .arg(who)
                        .arg(n);
        }
        if (n < pages)
            body += QStringLiteral("<a href=\"p_%1.htm\">下一页</a>").arg(n + 1);
        page.body = (body + QStringLiteral("</body></html>")).toUtf8();
        if (n == slowPage)
            page.delayMs = slowMs;
        server.setResponse(numberedPagePath(n), page);
    }
}

// The lines page n adds to the output file (the people fields: 姓名 性别 学历 简要工作经历 1个↙).
inline QByteArray numberedPageLines(int n)
{
    return gb18030(QStringLiteral("甲%1,男,本科,第%1页\r\n乙%1,男,本科,第%1页\r\n").arg(n));
}

inline QByteArray numberedPagesLines(int from, int to)
{
    QByteArray bytes;
    for (int n = from; n <= to; ++n)
        bytes += numberedPageLines(n);
    return bytes;
}

}  // namespace vintrel
