// The program's own browser profile: cookies (session cookies too), local storage and the like
// kept on disk, so that a user who logged in to a site once stays logged in after a restart.
// Qt WebEngine's default profile keeps them in memory only.
//
// One profile serves the whole process: made before the first page, deleted after the last
// (every window's browser shares it).
//
//     std::unique_ptr<QWebEngineProfile> profile = MakePersistentProfile(appFolder);
//     Frmmain window(programFolder, nullptr, nullptr, {}, profile.get());
#pragma once

#include <QString>

#include <memory>

class QWebEngineProfile;

namespace vintrel {

// The folder of the profile's stored data: "browser" in the folder that holds history.ini.
QString ProfileStoragePath(const QString& appFolder);

// appFolder: the folder of history.ini (ending in "/"). The cache goes to the user's cache
// folder.
std::unique_ptr<QWebEngineProfile> MakePersistentProfile(const QString& appFolder);

}  // namespace vintrel
