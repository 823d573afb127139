// The record pass as the commands run it: the field list and the text come as QStrings, the
// engine works on UTF-8 with CR LF line breaks.
#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

// What a pass that succeeded gives the widgets.
struct PassRecords {
    QString text;     // the record text, CR LF line breaks
    QString message;  // the status message
};

// The entries of the field list as UTF-8, in list order.
std::vector<std::string> fieldEntries(const QStringList& list);

// The program's text in the engine's form: UTF-8, every line break CR LF (lone LF and U+2029
// from the browser, the clipboard or the edit widget become CR LF).
std::string engineText(const QString& text);

// text: UTF-8 with CR LF line breaks; article: the format check box is checked. Fails with the
// reason, for the status bar.
Result<PassRecords, QString> runRecordPass(std::string_view text, const std::vector<std::string>& entries, bool article);

}  // namespace vintrel
