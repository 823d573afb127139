// history.ini and favorites.ini on the disk: their names, their text read whole (GB18030) and
// written whole or not at all. What the text holds is savedsettings.h's.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vintrel {

inline const QString kHistoryFileName = QStringLiteral("history.ini");
inline const QString kFavoritesFileName = QStringLiteral("favorites.ini");
// A run's state beside each of them, in the same format (see runstatefolder.h).
inline const QString kRecoverySuffix = QStringLiteral(".recovery");

// A file that could not be taken: message tells the user (naming the file); keepFile is set
// when its bytes are kept nowhere else, and nothing may then replace the file.
struct SettingsReadFailure {
    QString message;
    bool keepFile = false;
};

// The file's text. Missing: none. An undecodable file is copied beside itself as
// "<name>.unreadable" first, for a reader that will rewrite it (UnreadableFile::KeepACopy); a
// reader that never writes it leaves it alone.
enum class UnreadableFile { KeepACopy, LeaveAlone };
using SavedText = Result<std::optional<QString>, SettingsReadFailure>;
SavedText readSavedText(const QString& path, UnreadableFile unreadable = UnreadableFile::KeepACopy);

// Replaces the file whole or not at all. OnTheDisk: the bytes and the new name have reached
// the disk when it returns. A failure's reason names the file.
enum class Durability { Cached, OnTheDisk };
Result<void, QString> writeFileWhole(const QString& path, const QByteArray& bytes, Durability durability = Durability::Cached);
// The text replaces the file whole or not at all (GB18030). A failure's reason names the file.
Result<void, QString> writeSavedText(const QString& path, const QString& text);

}  // namespace vintrel
