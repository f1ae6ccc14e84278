// The real pages of the job opened through the data side's entries and the program's dialog
// services, as a user reaches them: every text of every control must show whole in the dialog
// font, and a screenshot of each page is left in the build tree for a person to look at.
#include "GuiFixture.h"

#include "frontend/LVGridWnd.h"
#include "frontend/UnitDialogs.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetMaskInputDlg.h"
#include "input/BeamGeometry.h"
#include "input/DesignOptionsPages.h"
#include "input/InputProtocol.h"
#include "input/LoadPages.h"
#include "input/MaterialPages.h"
#include "model/Materials.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/Dialog.h"
#include "report/TextHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTest>

#include <set>

namespace ruv::test {
namespace {

// The controls of a shown dialog whose text does not show whole.
QStringList CutTexts(QWidget& dialog) {
    QStringList cut;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) {
            continue;
        }
        const QFontMetrics fm(label->font());
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            if (fm.horizontalAdvance(line) > label->contentsRect().width()) {
                cut << QStringLiteral("label \"%1\"").arg(line);
            }
        }
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // The grid's "+" is a square of the row height by design.
        if (button->isVisible() && !button->text().isEmpty() && button->text() != "+" &&
            button->sizeHint().width() > button->width()) {
            cut << QStringLiteral("button \"%1\"").arg(button->text());
        }
    }
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->text().isEmpty()) {
            continue;
        }
        // The room a line edit leaves for its text: inside the style's frame, less the text
        // margins and Qt's own 2 pixels each side.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect inside =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins m = edit->textMargins();
        const int room = inside.width() - m.left() - m.right() - 4;
        if (QFontMetrics(edit->font()).horizontalAdvance(edit->text()) > room) {
            cut << QStringLiteral("edit \"%1\"").arg(edit->text());
        }
    }
    // The header cells of a mask's grid: each line of a column heading or a title.
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        const auto* header = dynamic_cast<const CLVLeftNumber*>(widget);
        if (!header || !header->isVisible() || header->kind == 0) {
            continue;
        }
        const QFontMetrics fm(header->font());
        QString lines = header->text;
        lines.remove(QLatin1Char('\r'));
        for (const QString& line : lines.split(QLatin1Char('\n'))) {
            if (fm.horizontalAdvance(line) + 2 > header->width()) {
                cut << QStringLiteral("heading \"%1\"").arg(line);
            }
        }
    }
    return cut;
}

class DialogFit : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        answers.onDialog = [this](QDialog& dialog) { return look(dialog); };
    }
    // Shows the page, records what is cut, keeps a picture, and moves on through a wizard.
    int look(QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        QTest::qWait(120); // the focus timers of the pages
        const QString name = dialog.windowTitle().simplified().replace(QLatin1Char(' '), '_');
        const QString picture = QStringLiteral("fit-%1-%2.png").arg(++shown).arg(name);
        EXPECT_TRUE(
            dialog.grab().save(QString::fromStdString(ScreenshotPath(picture.toStdString()))));
        for (const QString& text : CutTexts(dialog)) {
            cut << dialog.windowTitle() + QStringLiteral(": ") + text;
        }
        // The window title must fit the title bar too: the dialog is at least as wide.
        const int titleWidth = QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle());
        if (titleWidth > dialog.width()) {
            cut << QStringLiteral("title \"%1\"").arg(dialog.windowTitle());
        }
        // The help line shows the help of every item whole, wrapped as it wraps it.
        if (auto* form = dynamic_cast<CZetDlgInputDlg*>(&dialog)) {
            auto* line = form->ControlAs<QLabel>(inputctl::MessageLine);
            const QRect inside = line->contentsRect();
            const InputDescriptor& d = *form->descriptor;
            for (int32_t item = 1; item <= d[inputword::ItemCount]; ++item) {
                const QString help =
                    qt::FromAnsi(LoadTextByCode(ItemWord(d, inputword::ItemHelpIds, item)));
                const QRect needed =
                    QFontMetrics(line->font())
                        .boundingRect(QRect(0, 0, inside.width(), 100000), Qt::TextWordWrap, help);
                if (!help.isEmpty() && needed.height() > inside.height()) {
                    cut << dialog.windowTitle() + QStringLiteral(": help \"%1\"").arg(help);
                }
            }
        }
        auto* page = dynamic_cast<qt::Dialog*>(&dialog);
        QWidget* next = page ? page->Control(inputctl::Next) : nullptr;
        if (dynamic_cast<CZetMaskInputDlg*>(&dialog)) {
            next = page->Control(maskctl::Next);
        }
        const bool onward = next && next->isVisible() && next->isEnabled() && shown < 40;
        dialog.hide();
        return onward ? dialogresult::Next : dialogresult::Cancel;
    }
    int shown = 0;
    QStringList cut;
};

TEST_F(DialogFit, EveryTextOfTheJobPagesShowsWhole) {
    int32_t answer = 0;
    InputPAM(answer);
    InputMAT(answer);
    InputCPAU(answer);
    InputCACP(answer);
    InputCACV(answer);
    InputGeoTra(answer);
    // The strength classes, chosen from a list of radios under a long title.
    InputClassRes(ElementKindConcrete);
    InputClassRes(ElementKindSteel);
    // The units dialogs are laid out in dialog units.
    CUnitaMisuraForza force;
    force.show();
    look(force);
    CUnitaMisuraLin length;
    length.show();
    look(length);
    EXPECT_GT(shown, 14);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace ruv::test
