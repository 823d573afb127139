// A plain window whose output file is named in a fresh temporary folder (not yet created), with
// a count of the pages that the appends turned.
#pragma once

#include "plainwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrel {

class OutputFixture : public ::testing::Test {
protected:
    OutputFixture() { w.controls.Textfile->setText(path); }

    QByteArray fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("新建记录.csv"));
    PlainWindow w;
    int pagesTurned = 0;
};

}  // namespace vintrel
