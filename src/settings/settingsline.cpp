/*
 * Splits and joins the settings line as comma-separated fields, quoting a field only when it must
 * be. joinSettingsFields decides per field with needsQuotes and quoted. splitSettingsLine walks
 * the text once: at each field it tries readQuotedField, falls back to plainFieldEnd, and stops at
 * the first position that is not a comma. It then steps over one line end with skipLineEnd. The
 * helpers share no state; each returns where its field stopped.
 */
#include "settings/settingsline.h"

namespace vintrel {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// A leading quote forces quoting: unquoted, the field "a" would read back as the quoted value a.
bool needsQuotes(const QString& field)
{
    return field.startsWith(kQuote) || field.contains(kComma) || field.contains(u'\r')
        || field.contains(u'\n');
}

QString quoted(QString field)
{
    // Example: a,"b" is written as "a,""b""".
    field.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + field + kQuote;
}

// A quoted field starting at text[start] (the opening quote): its value and the position after
// the closing quote, or false when the quotes do not close before a separator.
bool readQuotedField(QStringView text, qsizetype start, QString& value, qsizetype& after)
{
    value.clear();
    qsizetype from = start + 1;
    for (;;) {
        const qsizetype quote = text.indexOf(kQuote, from);
        if (quote < 0)
            return false;
        value += text.mid(from, quote - from);
        // A doubled quote stands for one quote inside the value, and the scan goes on after it.
        if (quote + 1 < text.size() && text[quote + 1] == kQuote) {
            value += kQuote;
            from = quote + 2;
            continue;
        }
        after = quote + 1;
        // On false the caller rereads the field plainly from its opening quote, so "a"b,c gives
        // the field "a"b.
        return after == text.size() || text[after] == kComma || isLineEnd(text[after]);
    }
}

qsizetype plainFieldEnd(QStringView text, qsizetype start)
{
    qsizetype pos = start;
    while (pos < text.size() && text[pos] != kComma && !isLineEnd(text[pos]))
        ++pos;
    return pos;
}

qsizetype skipLineEnd(QStringView text, qsizetype pos)
{
    // CR LF counts as one line end; a lone CR or LF counts too.
    if (pos < text.size() && text[pos] == u'\r') {
        ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
    } else if (pos < text.size() && text[pos] == u'\n') {
        ++pos;
    }
    return pos;
}

}  // namespace

QString joinSettingsFields(const QStringList& fields)
{
    // A line of one empty field would read back as an empty line, which has none.
    if (fields.size() == 1 && fields.front().isEmpty())
        return quoted(QString());
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields)
        written.append(needsQuotes(field) ? quoted(field) : field);
    return written.join(kComma);
}

QStringList splitSettingsLine(QStringView text, qsizetype* end)
{
    QStringList fields;
    qsizetype pos = 0;
    // Empty text, or text that starts with a line end, gives no fields.
    if (pos < text.size() && !isLineEnd(text[pos])) {
        for (;;) {
            QString value;
            qsizetype after = 0;
            if (text[pos] == kQuote && readQuotedField(text, pos, value, after)) {
                pos = after;
            } else {
                after = plainFieldEnd(text, pos);
                value = text.mid(pos, after - pos).toString();
                pos = after;
            }
            fields.append(value);
            if (pos >= text.size() || text[pos] != kComma)
                break;
            ++pos;
            // Example: a, reads as the two fields a and an empty one.
            if (pos == text.size() || isLineEnd(text[pos])) {
                fields.append(QString());  // a trailing "," ends with an empty field
                break;
            }
        }
    }
    if (end)
        *end = skipLineEnd(text, pos);
    return fields;
}

}  // namespace vintrel
