// The CAD link of the running program: the operations travel through a CadSession to the CAD
// program it starts, and the CAD program's notifications reach the main frame, both while the
// event loop is idle (a socket notifier on the channel) and while a sent operation waits.
#pragma once

#include "cadlink/CadSession.h"
#include "frontend/CadLink.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace ruv {

class RunningCadLink : public CadLink {
public:
    // cadFolder: where "Ruv.CAD" is read and written and the default CAD executable lies
    // (Windows-1252, as the program folder); empty: the program folder.
    explicit RunningCadLink(std::string cadFolder = {});
    ~RunningCadLink() override;

    void Launch(int32_t owner, const std::string& startupDocument, int32_t windowCount) override;
    void BeginLaunch(int32_t owner, const std::string& startupDocument,
                     int32_t windowCount) override;

    CadSession* session() { return session_.get(); }
    // Whether SHIFT is held at the launch (tests replace it).
    std::function<bool()> shiftDown;
    // For tests: how long the close waits for an answer.
    void setCloseTimeoutMs(int ms) { closeTimeoutMs_ = ms; }

protected:
    int32_t Deliver(const Message& message) override;
    bool TakeDeliveredBlock(int32_t id, void* data, int32_t size) override;
    void CloseTransport() override;

private:
    int64_t forward(CadNotification code, int64_t lparam);
    void pumpIdle();
    // Drops the notifier once the channel is closed, and the window once the CAD program is
    // gone; re-enables the notifier outside nested handling.
    void afterTraffic();
    void dropNotifier();
    void showStartFailure(const CadLaunchResult& failure);

    std::string cadFolder_;
    std::unique_ptr<CadSession> session_;
    QPointer<QWidget> frame_;
    // Owns the notifier, so that one dropped inside its own signal (deleted later) is still
    // freed with the link.
    QObject notifierOwner_;
    QSocketNotifier* notifier_ = nullptr;
    int notifierDescriptor_ = -1;
    int depth_ = 0;
    bool launching_ = false;
    bool closing_ = false;     // we told the CAD program to close (or let go of it)
    bool endReported_ = false; // its unexpected end has been said
    int closeTimeoutMs_ = CadCloseTimeoutMs;
    // What BeginLaunch's start gave, until Launch finishes it.
    std::optional<CadLaunchResult> started_;
};

} // namespace ruv
