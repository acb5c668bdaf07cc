// The kept work area as the window finds it: a truncated file is set aside,
// the status line says so and the work area starts empty; a good one is on
// the work screen as it was left.
#include <gtest/gtest.h>

#include <QFile>

#include "window_harness.h"

using namespace orvex;
using orvex::testing::WindowHarness;

namespace {

QString keptPath(WindowHarness& h) { return h.dir.filePath(QStringLiteral("data/work-area.orvex")); }

TEST(KeptWorkArea, ATruncatedFileIsSetAsideWithAMessageAndTheWorkAreaStartsEmpty) {
    QByteArray whole;
    int width = 0;
    {
        WindowHarness first;
        ASSERT_TRUE(first.openWorkScreen());
        PicturePtr p = makePicture(30, 20, PixelLayout::RGBA32);
        for (std::size_t i = 0; i < p->byteSize(); i += 4) p->data()[i + 3] = 255;  // black, opaque
        tp* t = first.app().f.loadtp(p, true, true, false);
        ASSERT_NE(t, nullptr);
        width = t->width();
        first.driver.reset();  // quits: the work area is written as the context ends
        QFile f(keptPath(first));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    ASSERT_GT(whole.size(), 100);

    WindowHarness h;
    ASSERT_TRUE(QDir().mkpath(h.dir.filePath(QStringLiteral("data"))));
    {
        QFile f(keptPath(h));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(whole.size() / 2));
    }
    ASSERT_TRUE(h.openWorkScreen());
    EXPECT_TRUE(h.app().f.listtp.empty());
    EXPECT_TRUE(h.textOf("statusText").startsWith(QStringLiteral("The kept work area was damaged and has been set aside")))
        << h.textOf("statusText").toStdString();
    EXPECT_TRUE(QFile::exists(keptPath(h) + QStringLiteral(".damaged-1")));
    h.screenshot(QStringLiteral("kept-work-area-set-aside.png"));

    // A whole file is the work area again.
    h.driver.reset();
    {
        QFile f(keptPath(h));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole);
    }
    ASSERT_TRUE(h.open());
    h.app().u.dk.setVisible(true);
    h.render();
    ASSERT_EQ(h.app().f.listtp.size(), 1u);
    EXPECT_EQ(h.app().f.listtp[0]->width(), width);
}

}  // namespace
