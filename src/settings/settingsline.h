// The settings line of history.ini: fields separated by ",". A field that holds a ",", a line
// break or begins with a double quote is written between double quotes with its inner quotes
// doubled, so it reads back whole; every other field is written as it stands, so a line whose
// fields need no quotes is the plain comma-joined text that older files hold.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vintrel {

// The fields joined by ",", each quoted only when it must be (a line of one empty field is
// written as "" so that it reads back as one field, not as an empty line). No line end.
QString joinSettingsFields(const QStringList& fields);

// Reads the settings line that starts text and returns its fields; *end receives the position
// after the line and its line end (CR, LF or CR LF). A field that begins with a double quote
// counts as quoted only when its closing quote is followed by ",", a line end or the end of the
// text; otherwise it is read as it stands, like any unquoted field of an older file. Quoted
// fields may span line ends. An empty line has no fields.
QStringList splitSettingsLine(QStringView text, qsizetype* end);

}  // namespace vintrel
