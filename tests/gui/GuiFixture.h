// Shared pieces of the front end's tests: a CAD link that pretends the CAD program is
// running and records every operation, a recorder that answers message boxes and dialogs,
// and a fixture that starts the whole application and shuts it down again.
#pragma once

#include "GtestWaits.h"
#include "frontend/CadLink.h"
#include "frontend/ZetApp.h"
#include "frontend/ZetMainFrame.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/Modal.h"

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ruv::test {

struct CadCall {
    int32_t op;
    int32_t lparam;
    std::string block; // the bytes put under the op
    bool posted;
};

class RecordingCadLink : public CadLink {
public:
    ~RecordingCadLink() override { Teardown(); }
    void Launch(int32_t owner, const std::string& startupDocument, int32_t windowCount) override;

    std::vector<CadCall> calls;
    int32_t launchOwner = 0;
    std::string launchDocument;
    int32_t launchWindowCount = 0;
    bool launched = false;
    // Run at each delivered op (to play the CAD program's part).
    std::function<void(const CadCall&)> onCall;
    // Blocks the CAD program leaves for the program to take, by id.
    std::map<int32_t, std::string> answerBlocks;
    // The ops only, in order.
    std::vector<int32_t> ops() const;
    int count(int32_t op) const;

protected:
    int32_t Deliver(const Message& message) override;
    bool TakeDeliveredBlock(int32_t id, void* data, int32_t size) override;
};

struct RecordedBox {
    QString text;
    QString caption;
    uint32_t type;
    int32_t modalStateDuring; // the frame's modal bracket while the box was up
    bool parentIsMainWindow;
};

// Answers message boxes (queued answers, else OK / No), file dialogs (queued paths, else
// cancel) and modal dialogs (a handler, else Accepted), recording each.
class Answers {
public:
    Answers();
    ~Answers();
    std::deque<int32_t> boxAnswers;
    std::vector<RecordedBox> boxes;
    std::deque<QString> fileNames;
    std::vector<qt::FileDialogRequest> fileDialogs;
    std::function<int(QDialog&)> onDialog;
    int dialogs = 0;
};

// The application started as the program starts it, with a recording CAD link.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the application (arguments as on the command line).
    bool Start(const QStringList& arguments = {});
    // The same with a CAD link of the test's choosing (cad is null unless it records).
    bool StartWith(std::unique_ptr<CadLink> link, const QStringList& arguments = {});
    void Stop();
    CZetMainFrame* frame() const { return app->mainFrame(); }
    std::string scratch(const std::string& name) const; // a path in a clean test folder

    Answers answers;
    std::unique_ptr<CRuvApp> app;
    RecordingCadLink* cad = nullptr;
    std::string folder;
    bool started = false;
};

// An absolute path to a file in the build tree's screenshot folder.
std::string ScreenshotPath(const std::string& name);

} // namespace ruv::test
