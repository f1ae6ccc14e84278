// QMessageBox dressed as the system box: buttons by style bits, Italian texts, answers as ids.
#include "platform/qt/MessageBoxes.h"

#include "platform/qt/FrameworkTexts.h"
#include "platform/qt/Modal.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace ruv::qt {

namespace {
MessageBoxResponder& responder() {
    static MessageBoxResponder r;
    return r;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    const char* text;
    int32_t answer;
};

std::vector<ButtonSpec> buttonsOf(uint32_t type) {
    const ButtonSpec ok{QMessageBox::Ok, texts::Ok, IdOk};
    const ButtonSpec cancel{QMessageBox::Cancel, texts::Cancel, IdCancel};
    const ButtonSpec yes{QMessageBox::Yes, texts::Yes, IdYes};
    const ButtonSpec no{QMessageBox::No, texts::No, IdNo};
    switch (type & 0xF) {
    case OkCancel:
        return {ok, cancel};
    case AbortRetryIgnore:
        return {{QMessageBox::Abort, texts::Abort, IdAbort},
                {QMessageBox::Retry, texts::Retry, IdRetry},
                {QMessageBox::Ignore, texts::Ignore, IdIgnore}};
    case YesNoCancel:
        return {yes, no, cancel};
    case YesNo:
        return {yes, no};
    case RetryCancel:
        return {{QMessageBox::Retry, texts::Retry, IdRetry}, cancel};
    default:
        return {ok};
    }
}

QMessageBox::Icon iconOf(uint32_t type) {
    switch (type & IconMask) {
    case IconStop:
        return QMessageBox::Critical;
    case IconQuestion:
        return QMessageBox::Question;
    case IconExclamation:
        return QMessageBox::Warning;
    case IconAsterisk:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A run of text with no place to break a line (a long name, a path without separators) would
// make the box as wide as itself: it gets a break opportunity, which shows as nothing, every
// so many characters.
constexpr qsizetype LongestUnbrokenRun = 60;
QString breakable(const QString& text) {
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QString shown;
    shown.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype next = lines.toNextBoundary();
        const qsizetype to = next < 0 ? text.size() : next;
        for (qsizetype at = from; at < to; at += LongestUnbrokenRun) {
            if (at > from) {
                shown += QChar(0x200B);
            }
            shown += text.mid(at, std::min(LongestUnbrokenRun, to - at));
        }
        from = to;
    }
    return shown;
}

std::size_t defaultIndexOf(uint32_t type, std::size_t count) {
    const std::size_t index = (type & DefaultButton3) ? 2 : (type & DefaultButton2) ? 1 : 0;
    return index < count ? index : 0;
}
} // namespace

int32_t DefaultAnswer(uint32_t type) {
    const std::vector<ButtonSpec> specs = buttonsOf(type);
    return specs[defaultIndexOf(type, specs.size())].answer;
}

int32_t RunMessageBox(QWidget* parent, const QString& text, const QString& caption, uint32_t type) {
    if (responder()) {
        ModalCursor cursor;
        return responder()({parent, text, caption, type});
    }
    // Names, paths and fields of files show as they are, never as formatting.
    QMessageBox box(iconOf(type), caption, QString(), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(breakable(text));
    const std::vector<ButtonSpec> specs = buttonsOf(type);
    for (const ButtonSpec& spec : specs) {
        box.addButton(spec.button)->setText(QString::fromUtf8(spec.text));
    }
    box.setDefaultButton(specs[defaultIndexOf(type, specs.size())].button);
    // Escape answers as the system box does: Cancel when there is one, else the only button.
    for (const ButtonSpec& spec : specs) {
        if (spec.answer == IdCancel || specs.size() == 1) {
            box.setEscapeButton(spec.button);
        }
    }
    ModalCursor cursor;
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonSpec& spec : specs) {
        if (spec.button == pressed) {
            return spec.answer;
        }
    }
    // Closed without a button (window closed): as Escape, Cancel or else the last button.
    for (const ButtonSpec& spec : specs) {
        if (spec.answer == IdCancel) {
            return IdCancel;
        }
    }
    return specs.back().answer;
}

void SetMessageBoxResponder(MessageBoxResponder r) {
    responder() = std::move(r);
}

} // namespace ruv::qt
