// What the browser opens for a text given to Navigate: what a browser's address bar makes of it.
#pragma once

#include <QString>
#include <QUrl>

namespace vintrel {

// An address with a scheme opens as it stands; one without ("www.example.com",
// "127.0.0.1:8080/a.htm") as a web address; an absolute local path as that file. Anything else
// (words, the empty text) is handed on as it stands, and the browser shows what it makes of it.
QUrl addressToLoad(const QString& text);

}  // namespace vintrel
