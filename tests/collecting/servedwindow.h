// The real main window over the pages of tests/fixtures/site, served by the test: the people
// fields set, an output file of its own, the time limits the test chooses. Shared by the
// end-to-end runs whose pages fail or change by script.
#pragma once

#include "app/frmmain.h"
#include "browser/browserhost.h"
#include "eventwait.h"
#include "fixtureserver.h"
#include "recordingdialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vintrel {

constexpr int kPatience = 120000;  // milliseconds a whole run may take on a busy machine

class ServedWindowTest : public ::testing::Test {
protected:
    explicit ServedWindowTest(const TimeLimits& limits) : m_limits(limits) {}

    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid() && outputFolder.isValid());
        ASSERT_TRUE(server.listen());
        window = std::make_unique<Frmmain>(programFolder.path(), &dialogs, nullptr, m_limits);
        window->show();
        outputPath = outputFolder.filePath(QStringLiteral("名单.csv"));
        c().Textfile->setText(outputPath);
        c().List1->addItems({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历："),
                             QStringLiteral("简要工作经历："), QStringLiteral("1个↙")});
    }

    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
    }

    MainControls& c() { return window->controls(); }
    BrowserHost& browser() { return *c().WebBrowser1; }
    QString url(const QString& path) const { return server.url(path).toString(); }

    // Waits until the run has ended with a box and a little longer, so that anything a wrong
    // run would still do (append, open another page) has had its chance.
    bool runEnds()
    {
        if (!waitUntil([&] { return !dialogs.informed.isEmpty() && !c().CheckAuto->isChecked(); }, kPatience))
            return false;
        QTest::qWait(1500);
        return true;
    }

    QTemporaryDir programFolder;
    QTemporaryDir outputFolder;
    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/site")};
    RecordingDialogs dialogs;  // outlives the window
    std::unique_ptr<Frmmain> window;
    QString outputPath;

private:
    TimeLimits m_limits;
};

}  // namespace vintrel
