// Values that a spreadsheet would run as formulas, and the quote that keeps them text.
//
// Excel, WPS and LibreOffice read a CSV value that begins with "=", "+", "-", "@", a tab or a
// carriage return as a formula, and a page anyone can write may hold one (=HYPERLINK("http://
// …?"&A1;"点击") survives record format, where its commas become semicolons). A single quote
// before such a value makes it text there (OWASP's advice against CSV injection):
//
//     withFormulaEscape("=1+1")   == "'=1+1"
//     withFormulaEscape("-5")     == "-5"       a plain signed number stays a number
//     withFormulasEscaped("a,=b,\r\n@c,-3.5%")  == "a,'=b,\r\n'@c,-3.5%"
//
// Left as they are: a plain signed number (a sign, then digits with at most one decimal point,
// then perhaps a percent sign: -5, +8613800138000, -3.5%, +.5), and dashes alone (-, --, which
// pages write for "nothing"): a spreadsheet can only read them as arithmetic. A value that
// already begins with quotes before a formula's start ("'=x") gets one more, so that one quote
// taken off a written value always gives back the value the record pass cut (the index of known
// records reads its identities back from the output: capture/seenrecords.h).
#pragma once

#include <QString>
#include <QStringView>

namespace vintrel {

// Whether the value gets the quote.
bool needsFormulaEscape(QStringView value);
// The value as written: after a quote when it needs one.
QString withFormulaEscape(QStringView value);
// A written value as the record pass gave it: the quote that writing added taken off.
QStringView withoutFormulaEscape(QStringView written);

// Every value of every record line (values separated by ",", lines by CR LF) as written.
QString withFormulasEscaped(QStringView recordLines);
// One written record line's values as the record pass gave them.
QString withoutFormulaEscapes(QStringView recordLine);

}  // namespace vintrel
