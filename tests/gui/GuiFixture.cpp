// The recording CAD link, the answers and the application fixture.
#include "GuiFixture.h"

#include "TestPaths.h"
#include "frontend/ProfileCache.h"
#include "frontend/ZetDoc.h"
#include "tests/support/Joined.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace ruv::test {

namespace {
constexpr int32_t FakeCadWindow = 4242;
}

void RecordingCadLink::Launch(int32_t owner, const std::string& startupDocument,
                              int32_t windowCount) {
    launched = true;
    launchOwner = owner;
    launchDocument = startupDocument;
    launchWindowCount = windowCount;
    SetWindow(FakeCadWindow); // as if notification 1001 had come
}

int32_t RecordingCadLink::Deliver(const Message& message) {
    // The block is copied by iterator range, so zero bytes inside it survive and the record stays
    // valid after the message is gone.
    CadCall call{message.op, message.lparam,
                 std::string(message.block.begin(), message.block.end()), message.posted};
    // Recorded before the handler runs, so onCall already finds this op in calls. It is given the
    // local copy, not the stored element, because a handler that clears calls or causes another op
    // would invalidate a reference into the vector.
    calls.push_back(call);
    if (onCall) {
        onCall(call);
    }
    return 0;
}

bool RecordingCadLink::TakeDeliveredBlock(int32_t id, void* data, int32_t size) {
    const auto found = answerBlocks.find(id);
    // An unknown id or a block shorter than size fails, leaving data and the stored block
    // untouched. A longer block succeeds: with 12 bytes stored and 8 asked for, the first 8 are
    // copied and the other 4 go with the erase below.
    if (found == answerBlocks.end() || found->second.size() < static_cast<std::size_t>(size)) {
        return false;
    }
    std::memcpy(data, found->second.data(), static_cast<std::size_t>(size));
    answerBlocks.erase(found);
    return true;
}

std::vector<int32_t> RecordingCadLink::ops() const {
    std::vector<int32_t> result;
    for (const CadCall& c : calls) {
        result.push_back(c.op);
    }
    return result;
}

int RecordingCadLink::count(int32_t op) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [op](const CadCall& c) { return c.op == op; }));
}

Answers::Answers() {
    // The responders are global and capture this, so the destructor must unset them. A second
    // Answers alive at the same time would take over the first one's responders, and its end would
    // leave none installed.
    qt::SetMessageBoxResponder([this](const qt::MessageBoxRequest& request) {
        CZetApp* app = TheApp();
        CZetMainFrame* frame = app ? app->mainFrame() : nullptr;
        // A modal state of -1 means that no main frame existed when the box came up.
        boxes.push_back({request.text, request.caption, request.type,
                         frame ? frame->controller().modalState() : -1,
                         frame && request.parent == frame});
        if (!boxAnswers.empty()) {
            const int32_t answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        }
        // The low four bits choose the buttons; flags above them must not disturb the comparison:
        // 0x24 & 0xF gives 4.
        const uint32_t buttons = request.type & 0xF;
        return buttons == qt::YesNo || buttons == qt::YesNoCancel ? qt::IdNo : qt::IdOk;
    });
    qt::SetFileDialogResponder([this](const qt::FileDialogRequest& request) {
        fileDialogs.push_back(request);
        if (fileNames.empty()) {
            return QString();
        }
        const QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    });
    qt::SetDialogResponder([this](QDialog& dialog) {
        ++dialogs;
        return onDialog ? onDialog(dialog) : int(QDialog::Accepted);
    });
}

Answers::~Answers() {
    qt::SetMessageBoxResponder(nullptr);
    qt::SetFileDialogResponder(nullptr);
    qt::SetDialogResponder(nullptr);
}

void AppFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder per test, emptied before use, so files left by an earlier run cannot satisfy an
    // existence check.
    folder = Joined(RUV_GUI_TEST_ROOT, "/files/", info->test_suite_name(), ".", info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Every test starts from an empty profile.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // This deletes a real folder: it stays inside the build tree only because main points
    // XDG_CONFIG_HOME there before Qt starts.
    std::filesystem::remove_all(config.toStdString() + "/Velmora Software");
    FreeProfileCache();
    qt::ForgetChosenFolder();
}

void AppFixture::TearDown() {
    Stop();
    FreeProfileCache();
}

bool AppFixture::Start(const QStringList& arguments) {
    return StartWith(std::make_unique<RecordingCadLink>(), arguments);
}

bool AppFixture::StartWith(std::unique_ptr<CadLink> link, const QStringList& arguments) {
    app = std::make_unique<CRuvApp>();
    // Taken before the move, which leaves link empty. The pointer owns nothing and is valid only
    // while the application keeps the link.
    cad = dynamic_cast<RecordingCadLink*>(link.get());
    app->SetCadLink(std::move(link));
    app->SetArguments(arguments);
    // Set before InitInstance, so that Stop also cleans up after a failed start.
    started = true;
    const bool ok = app->InitInstance();
    if (!ok) {
        app->DestroyMainWindow();
    }
    QApplication::processEvents();
    return ok;
}

void AppFixture::Stop() {
    // Lets a test call Stop itself, or never start at all, and still go through TearDown.
    if (!started) {
        return;
    }
    started = false;
    if (CZetMainFrame* f = app->mainFrame(); f && !f->IsDestroyed()) {
        f->close();
    }
    app->ExitInstance();
    app.reset();
    cad = nullptr;
    // Events still queued are handled here, not in the next test.
    QApplication::processEvents();
}

std::string AppFixture::scratch(const std::string& name) const {
    return folder + "/" + name;
}

std::string ScreenshotPath(const std::string& name) {
    const std::string dir = RUV_GUI_TEST_ROOT "/screenshots";
    std::filesystem::create_directories(dir);
    return Joined(dir, "/", name);
}

} // namespace ruv::test
