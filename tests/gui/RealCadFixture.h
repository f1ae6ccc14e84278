// The application started with the running CAD link and the stand-in CAD program, whose op log
// lies in the test's folder: what the CAD link tests, headless and under X11, share.
#pragma once

#include "GuiFixture.h"
#include "TestPaths.h"

#include "frontend/RunningCadLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ruv::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RealCadFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ::alarm(120); // a hang is a failure, not a stuck run
        ::unsetenv("LINEO_TEST_MODE");
        ::setenv("LINEO_OP_LOG", scratch("ops.log").c_str(), 1);
    }
    void TearDown() override {
        AppFixture::TearDown();
        ::unsetenv("LINEO_TEST_MODE");
        ::unsetenv("LINEO_OP_LOG");
        ::alarm(0);
    }
    // "Ruv.CAD" of the test's CAD folder names the stand-in.
    void useLineo() { std::ofstream(scratch("Ruv.CAD"), std::ios::binary) << LINEO_EXECUTABLE; }
    bool startReal() {
        auto link = std::make_unique<RunningCadLink>(folder + "/");
        link->setCloseTimeoutMs(closeTimeoutMs);
        link->shiftDown = [this] { return shiftHeld; };
        real = link.get();
        return StartWith(std::move(link));
    }
    // Lets queued events (repaints, moves, notifications) run.
    static void settle(int ms = 300) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(folder + "/ops.log"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The ops logged since the last call.
    std::vector<std::string> newOps() {
        const std::vector<std::string> all = ops();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    RunningCadLink* real = nullptr;
    int closeTimeoutMs = CadCloseTimeoutMs;
    bool shiftHeld = false;

private:
    std::size_t seen_ = 0;
};

} // namespace ruv::test
