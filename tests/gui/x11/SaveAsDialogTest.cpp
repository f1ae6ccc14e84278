// File > Salva con nome... on a new document, through the real menu and Qt's own file dialog:
// the dialog opens in the user's documents folder (the tests' examples folder, the start
// folder, is empty) with the document's whole title as the file's name.
#include "MenuDriver.h"

#include "platform/qt/Document.h"
#include "tests/support/ScopedVariable.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <string>

namespace ruv::test {
namespace {

using SaveAsDialog = MenuDriverFixture;

TEST_F(SaveAsDialog, OpensInTheUsersDocumentsWithTheWholeTitle) {
    const std::string documents = scratch("Documenti");
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(scratch("home"));
    const ScopedVariable home("HOME", scratch("home"));
    const ScopedVariable variable("XDG_DOCUMENTS_DIR", documents);
    // Qt's own dialog, shown and run.
    qt::SetFileDialogResponder(nullptr);
    qt::SetDialogResponder(nullptr);
    QString offered, name, title;
    bool seen = false;
    auto* watch = new QTimer(frame());
    watch->setInterval(50);
    QObject::connect(watch, &QTimer::timeout, [&, watch] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        watch->stop();
        seen = true;
        title = dialog->windowTitle();
        offered = dialog->directory().absolutePath();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name = edit->text();
        }
        dialog->reject();
    });
    watch->start();
    QMenu* file = clickTop(0);
    ASSERT_NE(file, nullptr);
    clickItem(file, QStringLiteral("Sa&lva con nome..."));
    waitFor([&] { return seen; }, 10000);
    watch->stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("Salva con nome"));
    EXPECT_EQ(offered, QString::fromStdString(documents));
    EXPECT_EQ(name, QStringLiteral("Senza nome.ruv"));
    EXPECT_EQ(app->docTemplate()->document()->GetPathName(), "");
}

} // namespace
} // namespace ruv::test
