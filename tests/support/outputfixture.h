// A plain window whose output file is named in a fresh temporary folder (not yet created), with
// a count of the pages that the appends of a run turned.
#pragma once

#include "capture/capturecommand.h"
#include "capture/outputfile.h"
#include "collecting/collectionrun.h"
#include "plainwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace vintrel {

class OutputFixture : public ::testing::Test {
protected:
    OutputFixture() { w.controls.Textfile->setText(path); }

    QByteArray fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // In a run, a page is turned after each append, as the run's commands are linked.
    void turnPagesAfterAppends(OutputFile* output, std::function<void()> turn)
    {
        QObject::connect(output, &OutputFile::appended, output, [this, turn = std::move(turn)] {
            if (w.session.running())
                turn();
        });
    }

    // An output file of the window whose appends in a run turn the page with turn.
    OutputFile* makeOutput(std::function<void()> turn)
    {
        auto* output = new OutputFile(w.session, w.window());
        turnPagesAfterAppends(output, std::move(turn));
        return output;
    }

    // The automatic run over this window's session and browser; the next page it wants is turn.
    CollectionRun* makeRun(CaptureCommand& capture, OutputFile& output, std::function<void()> turn)
    {
        auto* run = new CollectionRun(w.session, w.browser, w.shown, capture, output, TimeLimits{}.rowsArrivalMs, {}, w.window());
        QObject::connect(run, &CollectionRun::nextPageWanted, run, std::move(turn));
        return run;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("新建记录.csv"));
    PlainWindow w;
    int pagesTurned = 0;
};

}  // namespace vintrel
