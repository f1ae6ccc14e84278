// Ctrl+S pressed on the main window of a real X server while the disk is full: the user is
// told, the program runs on, and the file and the job are as they were. Skipped without a
// display.
#include "GuiFixture.h"

#include "core/Regions.h"
#include "frontend/ZetDoc.h"
#include "tests/support/DiskFaults.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <fstream>
#include <iterator>

namespace ruv::test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SaveKeyTest : public AppFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs an X server";
        }
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        posix::SetFileFault(nullptr);
        if (started) {
            AppFixture::TearDown();
        }
    }
};

TEST_F(SaveKeyTest, CtrlSOnAFullDiskIsRefusedWithAMessage) {
    auto* doc = static_cast<CZetDoc*>(app->docTemplate()->document());
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    const std::string before = readAll(path);
    Document().cleanFlag = 0;
    doc->SetModifiedFlag(true);
    frame()->show();
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    answers.boxes.clear();

    {
        FullDisk full;
        QTest::keyClick(frame(), Qt::Key_S, Qt::ControlModifier);
        // The shortcut may reach the window through the event loop.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !answers.boxes.empty(); }));
    }

    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("Causa: spazio esaurito sul disco.")))
        << answers.boxes[0].text.toStdString();
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_TRUE(frame()->isVisible());
}

} // namespace
} // namespace ruv::test
