// Files as bytes, for tests that compare what the program wrote byte for byte.
#pragma once

#include "codepage/gb18030.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string_view>

// The whole file; "<missing>" when it cannot be read, which no expected content equals.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the file whole (a fatal failure of the test otherwise: wrap in ASSERT_NO_FATAL_FAILURE
// where the test must stop there).
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size()) << qPrintable(path);
}

// The first lines of a file's bytes, each with its CR LF.
inline QByteArray firstLines(const QByteArray& file, int lines)
{
    qsizetype end = 0;
    for (int i = 0; i < lines; ++i)
        end = file.indexOf("\r\n", end) + 2;
    return file.left(end);
}

// The text in GB18030, as the program's files hold it.
inline QByteArray gb18030(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto bytes = vintrel::utf8ToGb18030(std::string_view(utf8.constData(), size_t(utf8.size())));
    return bytes ? QByteArray(bytes->data(), qsizetype(bytes->size())) : QByteArray("<not GB18030>");
}

// The text of GB18030 bytes, to show a file readably when a comparison of it fails.
inline QString fromGb18030(const QByteArray& bytes)
{
    const auto text = vintrel::gb18030ToUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
    return text ? QString::fromStdString(*text) : QStringLiteral("<not GB18030>");
}
