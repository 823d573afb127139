// The program's own browser profile: cookies (session cookies too), local storage and the like
// kept on disk, so that a user who logged in to a site once stays logged in after a restart.
// Qt WebEngine's default profile keeps them in memory only.
//
// One profile serves the whole process: made before the first page, deleted after the last
// (every window's browser shares it).
//
//     std::unique_ptr<QWebEngineProfile> profile = makePersistentProfile(appFolder);
//     Frmmain window(programFolder, nullptr, nullptr, {}, profile.get());
#pragma once

#include <QString>

#include <memory>

class QWebEngineProfile;

namespace vintrel {

// The folder of the profile's stored data: "browser" in the folder that holds history.ini.
QString profileStoragePath(const QString& appFolder);

// appFolder: the folder of history.ini (ending in "/"). The cache goes to the user's cache
// folder.
std::unique_ptr<QWebEngineProfile> makePersistentProfile(const QString& appFolder);

// A profile of its own for a process that must not share the live one (a run without a window
// while the window may be open): a copy of the persistent profile's stored data, taken now, in
// workFolder, its cache there too. The copy is the caller's to remove, after the application
// has ended (the browser writes into it until then).
std::unique_ptr<QWebEngineProfile> makeProfileCopy(const QString& appFolder, const QString& workFolder);

}  // namespace vintrel
