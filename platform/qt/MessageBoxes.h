// The system message box: style bits and answers as the data layer knows them (mb:: of
// core/DialogServices.h: button set in the low four bits, icon in the next four, default
// button in bits 8-9), Italian button texts, and a responder for tests.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace ruv::qt {

constexpr uint32_t OkCancel = 0x1;
constexpr uint32_t AbortRetryIgnore = 0x2;
constexpr uint32_t YesNoCancel = 0x3;
constexpr uint32_t YesNo = 0x4;
constexpr uint32_t RetryCancel = 0x5;
constexpr uint32_t IconMask = 0xF0;
constexpr uint32_t IconStop = 0x10;
constexpr uint32_t IconQuestion = 0x20;
constexpr uint32_t IconExclamation = 0x30;
constexpr uint32_t IconAsterisk = 0x40;
constexpr uint32_t DefaultButton2 = 0x100;
constexpr uint32_t DefaultButton3 = 0x200;

constexpr int32_t IdOk = 1;
constexpr int32_t IdCancel = 2;
constexpr int32_t IdAbort = 3;
constexpr int32_t IdRetry = 4;
constexpr int32_t IdIgnore = 5;
constexpr int32_t IdYes = 6;
constexpr int32_t IdNo = 7;

// The answer of the box's default button (the first, or the one bits 8-9 name).
int32_t DefaultAnswer(uint32_t type);

// Runs the box modally over parent (nullptr: no parent) and answers the pressed button.
int32_t RunMessageBox(QWidget* parent, const QString& text, const QString& caption, uint32_t type);

struct MessageBoxRequest {
    QWidget* parent;
    QString text;
    QString caption;
    uint32_t type;
};
// Tests: answers every box instead of showing it; an empty function shows boxes again.
using MessageBoxResponder = std::function<int32_t(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

} // namespace ruv::qt
