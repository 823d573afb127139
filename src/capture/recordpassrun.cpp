/*
 * Converts between the program's QStrings and the engine's UTF-8 strings: the field list and text
 * go in as UTF-8, the text with CR LF breaks, and runRecordPass decodes ExtractRecords' text,
 * status message or error back into QStrings.
 */
#include "capture/recordpassrun.h"

#include "codepage/linebreaks.h"
#include "engine/recordpass.h"


namespace vintrel {

namespace {

QString fromUtf8(const std::string& text)
{
    // The explicit length makes the decoding cover every byte of text.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::vector<std::string> fieldEntries(const QStringList& list)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& entry : list)
        entries.push_back(entry.toStdString());
    return entries;
}

std::string engineText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The view points into utf8, so utf8 must stay alive until normalizeLineBreaks returns.
    return normalizeLineBreaks(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

Result<PassRecords, QString> runRecordPass(std::string_view text, const std::vector<std::string>& entries, bool article)
{
    const Result<ExtractedRecords> result =
        ExtractRecords(text, entries, article ? RecordFormat::Article : RecordFormat::Record);
    // On failure the engine's reason is decoded and passed on as the failure.
    if (!result)
        return Failure{fromUtf8(result.error())};
    return PassRecords{fromUtf8(result->text), fromUtf8(result->statusMessage)};
}

}  // namespace vintrel
