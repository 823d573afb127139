#include "capture/formulaescape.h"

#include <QStringList>

namespace vintrel {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A sign, digits with at most one decimal point, a percent sign after them or not.
bool isPlainSignedNumber(QStringView value)
{
    if (value.size() < 2 || (value[0] != u'+' && value[0] != u'-'))
        return false;
    QStringView rest = value.sliced(1);
    if (rest.endsWith(u'%'))
        rest.chop(1);
    bool digits = false;
    bool point = false;
    for (const QChar c : rest) {
        if (isDigit(c))
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool isDashesAlone(QStringView value)
{
    for (const QChar c : value) {
        if (c != u'-')
            return false;
    }
    return !value.isEmpty();
}

bool startsAsFormula(QStringView value)
{
    if (value.isEmpty())
        return false;
    switch (value[0].unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return !isPlainSignedNumber(value) && !isDashesAlone(value);
    default:
        return false;
    }
}

}  // namespace

bool needsFormulaEscape(QStringView value)
{
    // Quotes already there count as part of the value: "'=x" keeps its own quote in the file.
    qsizetype quotes = 0;
    while (quotes < value.size() && value[quotes] == u'\'')
        ++quotes;
    return startsAsFormula(value.sliced(quotes));
}

QString withFormulaEscape(QStringView value)
{
    if (!needsFormulaEscape(value))
        return value.toString();
    return u'\'' + value.toString();
}

QStringView withoutFormulaEscape(QStringView written)
{
    if (written.startsWith(u'\'') && needsFormulaEscape(written.sliced(1)))
        return written.sliced(1);
    return written;
}

QString withFormulasEscaped(QStringView recordLines)
{
    QString escaped;
    escaped.reserve(recordLines.size() + recordLines.size() / 16);
    qsizetype start = 0;
    // Line breaks are CR LF; a value between commas never holds one, so "," and CR LF end values alike.
    for (qsizetype at = 0; at <= recordLines.size(); ++at) {
        const bool lineEnd = at + 1 < recordLines.size() && recordLines[at] == u'\r' && recordLines[at + 1] == u'\n';
        if (at < recordLines.size() && recordLines[at] != u',' && !lineEnd)
            continue;
        escaped += withFormulaEscape(recordLines.sliced(start, at - start));
        if (at == recordLines.size())
            break;
        if (lineEnd) {
            escaped += QStringLiteral("\r\n");
            ++at;
        } else {
            escaped += u',';
        }
        start = at + 1;
    }
    return escaped;
}

QString withoutFormulaEscapes(QStringView recordLine)
{
    QString line;
    line.reserve(recordLine.size());
    bool first = true;
    for (const QStringView value : recordLine.split(u',')) {
        if (!first)
            line += u',';
        first = false;
        line += withoutFormulaEscape(value);
    }
    return line;
}

}  // namespace vintrel
