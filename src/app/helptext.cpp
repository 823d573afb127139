#include "app/helptext.h"

#include <QStringList>

namespace vintrel {

QString helpText()
{
    // One string per line; an empty string is the empty line between two paragraphs.
    static const QStringList lines = {
        QStringLiteral("关于字段的设置说明"),
        QString(),
        QStringLiteral("一般情况下，如果页面中每个项目前都有项目名称的话，直接输入每个项目名称就可设置其为字段，比如一个页面的内容中有一个或多个如下格式的内容："),
        QString(),
        QStringLiteral("姓名：XXX"),
        QStringLiteral("性别：X"),
        QStringLiteral("学历：XXXX"),
        QStringLiteral("参加工作时间：XXXXXXXX"),
        QStringLiteral("简要工作经历：XXXXXXXXXXXXXXX"),
        QString(),
        QStringLiteral("那么你要提取的信息是所有人的姓名、性别、学历、参加工作时间，那么你只要在字段列表中设置如下字段即可："),
        QString(),
        QStringLiteral("姓名："),
        QStringLiteral("性别："),
        QStringLiteral("学历："),
        QStringLiteral("参加工作时间："),
        QStringLiteral("简要工作经历："),
        QString(),
        QStringLiteral("如果你又要提取各人的简要工作经历，但每条内容的简要工作经历后又没其它的分隔内容，只有回车了，那么我们可在以上字段之后，增加一个“1个↙”表示要同时截取简要工作经历：之后及在这个内容后回车前的内容。"),
        QString(),
        QStringLiteral("姓名："),
        QStringLiteral("性别："),
        QStringLiteral("学历："),
        QStringLiteral("参加工作时间："),
        QStringLiteral("简要工作经历："),
        QStringLiteral("1个↙"),
        QString(),
        QStringLiteral("另外如果每条内容前，就是姓名：这个名称又没有的话，但是姓名XXX前又有回车的话，我们就可设置一个如下格式的字段列表："),
        QString(),
        QStringLiteral("2个↙"),
        QStringLiteral("姓名："),
        QStringLiteral("性别："),
        QStringLiteral("学历："),
        QStringLiteral("参加工作时间："),
        QStringLiteral("简要工作经历："),
        QStringLiteral("1个↙"),
        QString(),
        QStringLiteral("另外又如果第一个姓名前恰好没有姓名：这个字段名称，而且这个姓名XXX前也没有回车的话，那我们就要增加一个开始截取字符串作为字段名，如："),
        QString(),
        QStringLiteral("认证证书→"),
        QStringLiteral("2个↙"),
        QStringLiteral("姓名："),
        QStringLiteral("性别："),
        QStringLiteral("学历："),
        QStringLiteral("参加工作时间："),
        QStringLiteral("简要工作经历："),
        QStringLiteral("1个↙"),
        QString(),
        QStringLiteral("需要注意的是，程序只允许第一行出现→符，第一行、第二行或最后一行字段列表出现↙符，如果第一行有→符，那么↙符可以在第二行或最后一行出现，否则↙符只允许在第一行或最后一行出现，其它可见字符请输入实际字符进行识别。"),
        QString(),
        QStringLiteral("字段可以直接从网页上拖入字段列表框，字段设置好后，如果是连续多页的，设置了翻页标记，如下一页等，再选择连续自动采集，再点击采集就会自动开始采集了。"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace vintrel
