// The document with real files: save, the ".Backup" copy, a save that fails after the
// backup step, opens refused by the header check, the save-changes question and the
// recent-file list.
#include "GuiFixture.h"
#include "TestPaths.h"

#include "core/FileHeaders.h"
#include "core/InstallFolders.h"
#include "core/Regions.h"
#include "core/UnitsModel.h"
#include "frontend/CommandIds.h"
#include "frontend/DataSide.h"
#include "frontend/DialogServicesQt.h"
#include "frontend/ZetDoc.h"
#include "platform/posix/DocumentLock.h"
#include "platform/posix/Files.h"
#include "platform/posix/ProcessIdentity.h"
#include "platform/posix/TempFolder.h"
#include "platform/qt/AnsiText.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/JobDocument.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/ScopedVariable.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruv::test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The drawing data the CAD program writes into the work file of a save (op 201).
void playCadDrawingData(RecordingCadLink& cad, const std::string& data) {
    cad.onCall = [data](const CadCall& call) {
        if (call.op == cadop::WriteDrawingData) {
            writeAll(call.block.substr(0, call.block.size() - 1), data);
        }
    };
}

class DocumentTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        doc = static_cast<CZetDoc*>(app->docTemplate()->document());
    }
    void TearDown() override {
        posix::SetFileFault(nullptr);
        AppFixture::TearDown();
    }
    // New files a save left in the scratch folder beside the documents.
    std::vector<std::string> strays() const {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("~$", 0) == 0) {
                left.push_back(name);
            }
        }
        return left;
    }
    CZetDoc* doc = nullptr;
};

TEST_F(DocumentTest, AFullDiskRefusesTheSaveAndKeepsTheJobAndTheFile) {
    const std::string path = scratch("Trave.ruv");
    playCadDrawingData(*cad, "first version");
    ASSERT_TRUE(doc->DoSave(&path));
    ASSERT_TRUE(doc->DoFileSave());
    const std::string before = readAll(path);
    const std::string backup = readAll(path + ".Backup");

    // Unsaved changes, then a save onto a disk that fills after its first write: by the
    // command, as the menu and Ctrl+S run it.
    std::copy_n(u"modificata", 10, Document().documentName);
    Document().cleanFlag = 0;
    doc->SetModifiedFlag(true);
    answers.boxes.clear();
    {
        FullDisk full(1);
        frame()->RunCommand(cmd::FileSave);
    }

    ASSERT_EQ(answers.boxes.size(), 1u);
    const QString& text = answers.boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Impossibile salvare il file")) &&
                text.contains(QString::fromStdString(path)) &&
                text.contains(QStringLiteral("Causa: spazio esaurito sul disco.")) &&
                text.contains(QStringLiteral("Il file su disco \u00e8 rimasto com'era.")))
        << text.toStdString();
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(readAll(path + ".Backup"), backup);
    EXPECT_EQ(strays(), std::vector<std::string>{});
    // The job is open and unchanged, still unsaved.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Document().cleanFlag, 0);
    EXPECT_EQ(std::u16string(Document().documentName).substr(0, 10), u"modificata");
    EXPECT_EQ(doc->GetPathName(), path);

    // Once there is room again the same job saves, and the previous file is the backup.
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(readAll(path + ".Backup"), before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentTest, SaveOverAnExistingDocumentKeepsOneBackupOfThePreviousVersion) {
    const std::string path = scratch("Trave.ruv");
    playCadDrawingData(*cad, "first version");
    ASSERT_TRUE(doc->DoSave(&path));
    EXPECT_FALSE(std::filesystem::exists(path + ".Backup")); // a new name: no backup
    const std::string first = readAll(path);
    EXPECT_EQ(first.substr(0, 4), std::string("\x03\x04\x05\x06", 4));
    EXPECT_NE(first.find("first version"), std::string::npos);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Trave.ruv"));

    playCadDrawingData(*cad, "second version");
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(readAll(path + ".Backup"), first);
    const std::string second = readAll(path);
    EXPECT_NE(second.find("second version"), std::string::npos);

    playCadDrawingData(*cad, "third version");
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(readAll(path + ".Backup"), second); // replaced, still only one
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        backups += entry.path().string().ends_with(".Backup") ? 1 : 0;
    }
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(DocumentTest, SavedJobComesBackWhenOpened) {
    const std::u16string name = u"Trave di prova";
    std::copy(name.begin(), name.end(), Document().documentName);
    const std::string path = scratch("Prova.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    std::fill(std::begin(Document().documentName), std::end(Document().documentName), u'\0');
    std::copy_n(u"altro", 5, Document().documentName);

    ASSERT_NE(app->OpenDocumentFile(path), nullptr); // a fresh job first, then the file
    EXPECT_EQ(std::u16string(Document().documentName), name);
    EXPECT_EQ(Document().cleanFlag, 1);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(DocumentTest, FailedSaveLeavesThePreviousFileIntact) {
    const std::string path = scratch("Trave.ruv");
    playCadDrawingData(*cad, "kept");
    ASSERT_TRUE(doc->DoSave(&path));
    const std::string before = readAll(path);

    // The work file of the next save disappears before the data side can read it: the save
    // fails after the old file became the backup and the new one was begun.
    cad->onCall = [](const CadCall& call) {
        if (call.op == cadop::WriteDrawingData) {
            std::filesystem::remove(call.block.substr(0, call.block.size() - 1));
        }
    };
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(doc->saveStarted(), 1);
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".Backup"));
    EXPECT_EQ(strays(), std::vector<std::string>{});
    // The user was told of the failure, and in which folder; the file was never touched.
    ASSERT_EQ(answers.boxes.size(), 1u);
    const QString& told = answers.boxes[0].text;
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("Impossibile salvare il file \"%1\".\nCausa: cartella "
                                       "temporanea \"%2\": il file o la cartella non esiste.")
                            .arg(QString::fromStdString(path),
                                 QString::fromStdString(posix::TempFolderPath()))) &&
        told.contains(QStringLiteral("Il file su disco \u00e8 rimasto com'era.")) &&
        !told.contains(QStringLiteral("~$")))
        << told.toStdString();

    // A failed Save As to a new name leaves no file behind.
    const std::string other = scratch("Nuova.ruv");
    answers.fileNames.push_back(QString::fromStdString(other));
    EXPECT_FALSE(doc->DoSave(nullptr));
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(doc->GetPathName(), path);
}

TEST_F(DocumentTest, FatalStopDuringASavePutsThePreviousFileBack) {
    const std::string path = scratch("Trave.ruv");
    playCadDrawingData(*cad, "kept");
    ASSERT_TRUE(doc->DoSave(&path));
    const std::string before = readAll(path);

    // A write of the data side fails half-way (the program stops): at the moment the
    // process would end, the previous version is back under its name.
    QtDialogServices services;
    struct Ended {};
    std::string atExit;
    bool backupLeft = true;
    services.exitProcess = [&](int) {
        atExit = readAll(path);
        backupLeft = std::filesystem::exists(path + ".Backup");
        throw Ended{};
    };
    DialogServices* previous = &Dialogs();
    InstallDialogServices(&services);
    cad->onCall = [](const CadCall& call) {
        if (call.op == cadop::WriteDrawingData) {
            ruv::FatalStop("WriteFile");
        }
    };
    std::vector<std::string> straysAtExit;
    services.exitProcess = [&](int) {
        atExit = readAll(path);
        backupLeft = std::filesystem::exists(path + ".Backup");
        straysAtExit = strays();
        throw Ended{};
    };
    doc->DoFileSave();
    InstallDialogServices(previous);
    EXPECT_EQ(atExit, before);
    EXPECT_FALSE(backupLeft);
    EXPECT_EQ(straysAtExit, std::vector<std::string>{});
    ASSERT_FALSE(answers.boxes.empty());
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("WriteFile"));
}

TEST_F(DocumentTest, SaveToAFolderIsRefusedAndTouchesNothing) {
    const std::string path = scratch("Cartella");
    std::filesystem::create_directories(path + "/inside");
    EXPECT_FALSE(doc->DoSave(&path));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(path + ".Backup"));
    ASSERT_EQ(answers.boxes.size(), 1u);
    // The framework's box runs inside the modal bracket, as the data side's do.
    EXPECT_EQ(answers.boxes[0].modalStateDuring, 1);
    EXPECT_EQ(frame()->controller().modalState(), 0);
}

TEST_F(DocumentTest, SaveThroughALinkWritesItsTargetWithTheOldPermissions) {
    const std::string target = scratch("Vera.ruv");
    ASSERT_TRUE(doc->DoSave(&target));
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string link = scratch("Collegamento.ruv");
    std::filesystem::create_symlink("Vera.ruv", link);
    ASSERT_NE(app->OpenDocumentFile(link), nullptr);
    playCadDrawingData(*cad, "through the link");
    ASSERT_TRUE(doc->DoFileSave());

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "Vera.ruv");
    EXPECT_NE(readAll(target).find("through the link"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(target + ".Backup"));
    EXPECT_FALSE(std::filesystem::exists(link + ".Backup"));
    EXPECT_EQ(doc->GetPathName(), link);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DocumentTest, SaveOverAFileOfAnotherKindIsRefused) {
    const std::string path = scratch("Altro.ruv");
    FileHeader header{};
    FileHeaderSTI(header); // a styles file
    writeAll(path, std::string(reinterpret_cast<const char*>(&header), sizeof header));
    const std::string before = readAll(path);
    EXPECT_FALSE(doc->DoSave(&path));
    EXPECT_EQ(doc->saveStarted(), 0);
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".Backup"));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("File incompatibile.")));
}

TEST_F(DocumentTest, OpenRefusedByTheHeaderCheckKeepsThePresentDocument) {
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    const std::string other = scratch("Stili.ruv");
    FileHeader header{};
    FileHeaderSTI(header);
    writeAll(other,
             std::string(reinterpret_cast<const char*>(&header), sizeof header).append("xx"));
    cad->calls.clear();

    EXPECT_EQ(app->OpenDocumentFile(other), nullptr);
    EXPECT_EQ(app->docTemplate()->document(), doc);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->dataPresent(), 1);
    EXPECT_EQ(cad->count(cadop::ReadDrawingData), 0);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("File incompatibile.")));
    // A name that does not exist fails too, says so, and leaves the document as it was.
    EXPECT_EQ(app->OpenDocumentFile(scratch("Assente.ruv")), nullptr);
    EXPECT_EQ(doc->GetPathName(), path);
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[1].text,
              QStringLiteral("ATTENZIONE! Impossibile aprire il file \"%1\".")
                  .arg(QString::fromStdString(scratch("Assente.ruv"))));
}

TEST_F(DocumentTest, DamagedDocumentOpenedOverAnotherKeepsTheOpenJob) {
    playCadDrawingData(*cad, "drawing data");
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    const std::string saved = readAll(path);
    // A document of the right kind whose body is cut short.
    const std::string damaged = scratch("Tagliata.ruv");
    writeAll(damaged, saved.substr(0, saved.size() / 2));

    EXPECT_EQ(app->OpenDocumentFile(damaged), nullptr);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("File incompatibile.")));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Trave.ruv"));
    EXPECT_EQ(doc->dataPresent(), 1);
    // The job is the one that was open: saved again, it gives the same file.
    const std::string again = scratch("Ancora.ruv");
    ASSERT_TRUE(doc->DoSave(&again));
    EXPECT_EQ(readAll(again), saved);
}

TEST_F(DocumentTest, ExchangeFileIsRecognisedAndNotLoaded) {
    std::string bytes(reinterpret_cast<const char*>(ExchangeFileMarker), sizeof ExchangeFileMarker);
    bytes += std::string(40, 'x');
    const std::string path = scratch("Scambio.dat");
    writeAll(path, bytes);
    EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.contains(QStringLiteral("file di scambio")));
    EXPECT_TRUE(doc->GetPathName().empty());
}

TEST_F(DocumentTest, OpeningRunsTheDefaultViewWithTheDocumentsDrawingData) {
    const std::string path = scratch("Trave.ruv");
    playCadDrawingData(*cad, "drawing data of the CAD program");
    ASSERT_TRUE(doc->DoSave(&path));
    cad->calls.clear();
    std::string handedOver;
    cad->onCall = [&](const CadCall& call) {
        if (call.op == cadop::ReadDrawingData) {
            handedOver = readAll(call.block.substr(0, call.block.size() - 1));
        }
    };
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    EXPECT_EQ(handedOver, "drawing data of the CAD program");
    EXPECT_FALSE(frame()->startupState());
    EXPECT_EQ(cad->count(cadop::LoadBeamDrawing), 1); // the beam drawing's slot is loaded
    ASSERT_EQ(app->recentFiles().entries().size(), 1u);
    EXPECT_EQ(app->recentFiles().entries()[0], path);
}

TEST_F(DocumentTest, ANewDocumentTakesTheStartUpUnitsAndAnOpenedOneKeepsItsOwn) {
    const auto stress = [] {
        std::string format, symbol;
        double factor = 0;
        ResolveUnit(1410, format, symbol, factor);
        return std::make_pair(factor, symbol);
    };
    const std::string si = scratch("Unita-SI.ruv");
    ASSERT_EQ(stress().first, 1.0);
    ASSERT_TRUE(doc->DoSave(&si));

    // The start-up units file in the installation folder, as the setup leaves it there: an
    // installation of this test's own, so that no other test program meets the file.
    const std::string install = scratch("Ruv");
    std::filesystem::create_directories(install + "/System");
    std::filesystem::copy_file(RUV_STARTUP_UNITS, install + "/AutoLoad-Ruv.UdM");
    struct Folders {
        InterfaceRegion saved = Interface();
        ~Folders() {
            std::memcpy(Interface().InstallRoot, saved.InstallRoot, sizeof saved.InstallRoot);
            std::memcpy(Interface().InstallName, saved.InstallName, sizeof saved.InstallName);
        }
    } folders;
    GetDirectoryInstallFrom(install + "/System/ruv");
    app->OnFileNew();
    EXPECT_EQ(stress(), std::make_pair(1.0e6, std::string("N/mm\xB2")));
    EXPECT_FALSE(doc->IsModified());

    ASSERT_NE(app->OpenDocumentFile(si), nullptr);
    EXPECT_EQ(stress(), std::make_pair(1.0, std::string("N/m\xB2")));
}

TEST_F(DocumentTest, ADocumentDroppedOnTheWindowIsOpened) {
    const std::string path = scratch("Trascinata.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    app->OnFileNew();
    ASSERT_TRUE(doc->GetPathName().empty());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame(), &drop);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Trascinata.ruv"));
}

TEST_F(DocumentTest, RecentFilesReachTheProfileAndTheNextRun) {
    const std::string first = scratch("Prima.ruv");
    const std::string second = scratch("Seconda.ruv");
    ASSERT_TRUE(doc->DoSave(&first));
    ASSERT_TRUE(doc->DoSave(&second));
    Stop();

    ASSERT_TRUE(Start());
    const auto& entries = app->recentFiles().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], second);
    EXPECT_EQ(entries[1], first);
    QAction* entry = frame()->Action(cmd::FileRecentFirst + 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->text().startsWith(QStringLiteral("&2 ")));
    EXPECT_TRUE(entry->text().endsWith(QStringLiteral("/Prima.ruv")));
    frame()->RunCommand(cmd::FileRecentFirst + 1);
    EXPECT_EQ(app->docTemplate()->document()->GetPathName(), first);
    EXPECT_EQ(app->recentFiles().entries()[0], first);

    // A recent file that has vanished is said so and leaves the list.
    std::filesystem::remove(second);
    answers.boxes.clear();
    frame()->RunCommand(cmd::FileRecentFirst + 1);
    EXPECT_EQ(app->docTemplate()->document()->GetPathName(), first);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("ATTENZIONE! Impossibile aprire il file \"%1\".")
                  .arg(QString::fromStdString(second)));
    EXPECT_EQ(app->recentFiles().entries(), std::vector<std::string>{first});
}

TEST_F(DocumentTest, UnsavedChangesAreAskedAboutInsideTheModalBracket) {
    // Nothing changed: no question.
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(answers.boxes.empty());

    // The data side's clean flag alone makes it ask, with the CAD program in its modal state.
    Document().cleanFlag = 0;
    cad->calls.clear();
    answers.boxAnswers.push_back(qt::IdCancel);
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("Salvare le modifiche a Senza nome?"));
    EXPECT_EQ(answers.boxes[0].type & 0xF, qt::YesNoCancel);
    EXPECT_EQ(answers.boxes[0].modalStateDuring, 1);
    EXPECT_EQ(frame()->controller().modalState(), 0);
    EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::ModalOn, cadop::ModalOff}));

    // Closing the window asks too; No closes without saving.
    answers.boxAnswers.push_back(qt::IdNo);
    EXPECT_TRUE(frame()->close());
    EXPECT_EQ(answers.boxes.size(), 2u);
}

TEST_F(DocumentTest, YesToTheQuestionSavesUnderTheChosenName) {
    Document().cleanFlag = 0;
    const std::string path = scratch("Scelta.ruv");
    answers.boxAnswers.push_back(qt::IdYes);
    answers.fileNames.push_back(QString::fromStdString(path));
    EXPECT_TRUE(doc->SaveModified());
    ASSERT_EQ(answers.fileDialogs.size(), 1u);
    EXPECT_TRUE(answers.fileDialogs[0].save);
    EXPECT_EQ(answers.fileDialogs[0].title, QStringLiteral("Salva con nome"));
    EXPECT_EQ(QFileInfo(answers.fileDialogs[0].initialPath).fileName(),
              QStringLiteral("Senza nome.ruv"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(Document().cleanFlag, 1);
    // The next dialog opens where the last file was chosen.
    app->OnFileOpen();
    ASSERT_EQ(answers.fileDialogs.size(), 2u);
    EXPECT_EQ(answers.fileDialogs[1].initialPath, QString::fromStdString(folder) + "/");
}

// "Salva con nome" on a new document offers the whole title, in the user's documents folder
// when the start folder (the tests' examples folder, empty) is not the place: the variable,
// else the user's folder settings, else the home folder.
TEST_F(DocumentTest, TheFirstSaveOffersTheWholeTitleInTheUsersDocuments) {
    const std::string home = scratch("home");
    const std::string byVariable = scratch("Documenti");
    const std::string bySettings = scratch("Carte");
    const std::string settingsFolder = scratch("config");
    for (const std::string& made : {home, byVariable, bySettings, settingsFolder}) {
        std::filesystem::create_directories(made);
    }
    writeAll(settingsFolder + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + bySettings + "\"\n");
    struct Case {
        const char* what;
        std::string variable;
        std::string settings; // XDG_CONFIG_HOME
        std::string offered;  // the folder offered
    };
    const Case cases[] = {
        {"variable", byVariable, settingsFolder, byVariable},
        {"folder settings", "", settingsFolder, bySettings},
        {"home", "", scratch("no-config"), home},
        {"variable names no folder", scratch("none"), scratch("no-config"), home},
    };
    const ScopedVariable homeVariable("HOME", home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedVariable documents("XDG_DOCUMENTS_DIR", c.variable);
        const ScopedVariable settings("XDG_CONFIG_HOME", c.settings);
        answers.fileDialogs.clear();
        frame()->RunCommand(cmd::FileSaveAs); // cancelled: no name answered
        ASSERT_EQ(answers.fileDialogs.size(), 1u);
        EXPECT_TRUE(answers.fileDialogs[0].save);
        EXPECT_EQ(answers.fileDialogs[0].initialPath,
                  QString::fromStdString(c.offered) + QStringLiteral("/Senza nome.ruv"));
    }
    EXPECT_EQ(doc->GetPathName(), "");
}

} // namespace
} // namespace ruv::test

namespace ruv::test {
namespace {

// Another program's lock on a document: its lock file, naming a user of its own, held under
// an flock for as long as the guard lives (an flock taken through another open file is
// another holder, even within this process).
class OtherProgramsLock {
public:
    explicit OtherProgramsLock(const std::string& document) {
        fd_ = ::open(posix::LockFileName(document).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const posix::ProcessIdentity self = posix::CurrentProcess();
        const std::string text = "ruv-lock\nuser=anna\nhost=" + posix::CurrentHostName() +
                                 "\npid=" + std::to_string(self.pid) +
                                 "\nstart=" + std::to_string(self.startTime) + "\n";
        [[maybe_unused]] const ssize_t n = ::write(fd_, text.data(), text.size());
        ::flock(fd_, LOCK_EX);
    }
    ~OtherProgramsLock() { ::close(fd_); }

private:
    int fd_ = -1;
};

TEST_F(DocumentTest, ADocumentAnotherProgramHoldsOpensReadOnlyAndSavesOnlyUnderAnotherName) {
    const std::string path = SaveJobDocument(scratch("Trave.ruv"), [] {});
    const std::string before = readAll(path);
    OtherProgramsLock theirs(path);
    const QString heldBy =
        QStringLiteral("Il file \"Trave.ruv\" \u00e8 gi\u00e0 aperto da anna sul "
                       "computer %1 (processo %2).\n\nAprirlo in sola lettura?")
            .arg(QString::fromStdString(posix::CurrentHostName()))
            .arg(::getpid());

    // Told who has it; No cancels the open.
    answers.boxes.clear();
    answers.boxAnswers = {qt::IdNo};
    EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, heldBy);
    EXPECT_TRUE(doc->GetPathName().empty());

    // Yes opens it read-only: said in the title, never saved under its own name.
    answers.boxes.clear();
    answers.boxAnswers = {qt::IdYes};
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    EXPECT_TRUE(doc->readOnly());
    EXPECT_FALSE(doc->lock().Holds());
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Trave.ruv (sola lettura)"));
    answers.boxes.clear();
    answers.boxAnswers = {qt::IdNo};
    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("Il file \"Trave.ruv\" \u00e8 aperto in sola lettura e non pu\u00f2 "
                             "essere salvato con il suo nome.\n\nSalvarlo con un altro nome?"));
    // Nor through "Salva con nome" onto its own name.
    answers.boxes.clear();
    answers.fileNames.push_back(QString::fromStdString(path));
    EXPECT_FALSE(doc->DoSave(nullptr));
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".Backup"));

    // Yes saves it under another name, which it then holds, writable.
    const std::string copy = scratch("Copia.ruv");
    answers.boxes.clear();
    answers.boxAnswers = {qt::IdYes};
    answers.fileNames.push_back(QString::fromStdString(copy));
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_FALSE(doc->readOnly());
    EXPECT_TRUE(doc->lock().Holds());
    EXPECT_TRUE(std::filesystem::exists(posix::LockFileName(copy)));
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Copia.ruv"));
    EXPECT_EQ(readAll(path), before);

    // A save onto the name the other program holds is refused.
    answers.boxes.clear();
    answers.fileNames.push_back(QString::fromStdString(path));
    EXPECT_FALSE(doc->DoSave(nullptr));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(
        answers.boxes[0].text.contains(QStringLiteral("e non pu\u00f2 essere sovrascritto")))
        << answers.boxes[0].text.toStdString();
    EXPECT_EQ(readAll(path), before);
}

// A folder made immutable for the time of the guard: not even root may add, remove or
// rename there, as in a folder of another account. ok() is false where the file system
// does not allow it.
class ImmutableFile {
public:
    explicit ImmutableFile(const std::string& path) : path_(path) { ok_ = set(true); }
    ~ImmutableFile() {
        if (ok_) {
            set(false);
        }
    }
    bool ok() const { return ok_; }

private:
    bool set(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return done;
    }
    std::string path_;
    bool ok_ = false;
};

// A lock naming a process of this host that has gone (a reaped child).
std::string deadHoldersLock() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return "ruv-lock\nuser=anna\nhost=" + posix::CurrentHostName() +
           "\npid=" + std::to_string(child) + "\nstart=1\n";
}

// Where no lock can be had the document opens read-only, as its title says: a lock file that
// is not a file is told, a dead holder's lock that cannot be replaced is told with the file to
// remove, a folder that cannot be written says nothing more than the title.
TEST_F(DocumentTest, WhereNoLockCanBeHadTheDocumentOpensReadOnly) {
    const std::string path = SaveJobDocument(scratch("Trave.ruv"), [] {});
    const std::string lockFile = posix::LockFileName(path);
    const QString title = QStringLiteral("Ruv - Trave.ruv (sola lettura)");
    ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0);
    answers.boxes.clear();
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    EXPECT_TRUE(doc->readOnly());
    EXPECT_FALSE(doc->lock().Holds());
    EXPECT_EQ(frame()->windowTitle(), title);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("Il file \"Trave.ruv\" viene aperto in sola lettura: il suo file di "
                             "blocco \"%1\" (dell'utente root) non \u00e8 un file.")
                  .arg(QString::fromStdString(lockFile)));
    frame()->RunCommand(cmd::FileNew);
    std::filesystem::remove(lockFile);

    const std::string documentFolder = path.substr(0, path.rfind('/'));
    {
        const ImmutableFile closed(documentFolder);
        if (!closed.ok()) {
            GTEST_SKIP() << "no immutable folders here";
        }
        answers.boxes.clear();
        ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        EXPECT_TRUE(doc->readOnly());
        EXPECT_EQ(frame()->windowTitle(), title);
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_EQ(frame()->statusBar()->currentMessage(),
                  QStringLiteral("Il file \"Trave.ruv\" \u00e8 aperto in sola lettura: nella sua "
                                 "cartella non si pu\u00f2 creare il file di blocco (accesso "
                                 "negato)."));
        frame()->RunCommand(cmd::FileNew);
    }

    writeAll(lockFile, deadHoldersLock());
    {
        const ImmutableFile kept(lockFile);
        const ImmutableFile closed(documentFolder);
        answers.boxes.clear();
        ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        EXPECT_TRUE(doc->readOnly());
        EXPECT_EQ(frame()->windowTitle(), title);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_TRUE(answers.boxes[0].text.startsWith(
            QStringLiteral("Il file \"Trave.ruv\" viene aperto in sola lettura: era aperto da "
                           "anna sul computer ")))
            << answers.boxes[0].text.toStdString();
        EXPECT_TRUE(answers.boxes[0].text.endsWith(
            QStringLiteral(", che non \u00e8 pi\u00f9 in esecuzione, e il suo file di blocco non "
                           "pu\u00f2 essere sostituito.\nPer modificarlo va eliminato il file "
                           "\"%1\".")
                .arg(QString::fromStdString(lockFile))))
            << answers.boxes[0].text.toStdString();
        frame()->RunCommand(cmd::FileNew);
    }

    // Where it can be replaced, the dead holder's lock is taken over, and the user told so.
    answers.boxes.clear();
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    EXPECT_FALSE(doc->readOnly());
    EXPECT_TRUE(doc->lock().Holds());
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(frame()->statusBar()->currentMessage().startsWith(
        QStringLiteral("Il file \"Trave.ruv\" era aperto da anna sul computer ")))
        << frame()->statusBar()->currentMessage().toStdString();
}

// A colleague's lock that others cannot read (0600, made before locks were readable): alive or
// killed, the job opens only read-only, with the account and the lock file named, and a save
// onto it from another job ("Salva con nome") is refused and leaves it byte for byte. The
// program runs without root's right to read any file, as a colleague's would.
TEST_F(DocumentTest, ALockOthersCannotReadKeepsTheJobReadOnlyAndNamesItsAccount) {
    if (!OtherAccountsCanReach(folder)) {
        GTEST_SKIP() << "needs root and a scratch folder other accounts can reach";
    }
    const std::string path = SaveJobDocument(scratch("Trave.ruv"), [] {});
    ::chmod(folder.c_str(), 01777);
    ::chmod(path.c_str(), 0666);
    const std::string before = readAll(path);
    const std::string lockFile = posix::LockFileName(path);
    OtherAccountsLock theirs(path, Nobody, 0600);
    ASSERT_TRUE(theirs.ok());
    const QString held =
        QStringLiteral("Il file \"Trave.ruv\" \u00e8 bloccato dall'utente nobody, ma il suo file "
                       "di blocco \"%1\" non si pu\u00f2 leggere: non si sa se il programma che "
                       "lo tiene aperto \u00e8 ancora in esecuzione.\nSe non lo \u00e8, per "
                       "modificarlo va eliminato il file \"%1\".")
            .arg(QString::fromStdString(lockFile));
    for (const bool alive : {true, false}) {
        if (!alive) {
            theirs.kill();
        }
        const WithoutFileRights colleague;
        ASSERT_TRUE(colleague.ok());
        answers.boxes.clear();
        answers.boxAnswers = {qt::IdYes};
        ASSERT_NE(app->OpenDocumentFile(path), nullptr) << alive;
        EXPECT_TRUE(doc->readOnly()) << alive;
        EXPECT_FALSE(doc->lock().Holds()) << alive;
        ASSERT_EQ(answers.boxes.size(), 1u) << alive;
        EXPECT_EQ(answers.boxes[0].text, held + QStringLiteral("\n\nAprirlo in sola lettura?"))
            << answers.boxes[0].text.toStdString();

        frame()->RunCommand(cmd::FileNew);
        answers.boxes.clear();
        EXPECT_FALSE(doc->DoSave(&path)) << alive;
        ASSERT_EQ(answers.boxes.size(), 1u) << alive;
        EXPECT_EQ(answers.boxes[0].text,
                  held + QStringLiteral("\n\nIl file non pu\u00f2 essere sovrascritto."));
        EXPECT_EQ(readAll(path), before) << alive;
        EXPECT_FALSE(std::filesystem::exists(path + ".Backup")) << alive;
    }
    ::chmod(folder.c_str(), 0755);
}

// A job opened read-only because no lock could be written (a full disk) takes its lock at the
// next "Salva" once there is room, and saves under its own name.
TEST_F(DocumentTest, SaveTakesTheLockThatAFullDiskRefusedAtTheOpen) {
    const std::string path = SaveJobDocument(scratch("Trave.ruv"), [] {});
    posix::SetFileFault(
        [](posix::FileStep step) { return step == posix::FileStep::Lock ? ENOSPC : 0; });
    answers.boxes.clear();
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    posix::SetFileFault(nullptr);
    EXPECT_TRUE(doc->readOnly());
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Trave.ruv (sola lettura)"));
    EXPECT_TRUE(frame()->statusBar()->currentMessage().endsWith(
        QStringLiteral("(spazio esaurito sul disco).")))
        << frame()->statusBar()->currentMessage().toStdString();

    std::copy_n(u"modificata", 10, Document().documentName);
    Document().cleanFlag = 0;
    answers.boxes.clear();
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes[0].text.toStdString();
    EXPECT_FALSE(doc->readOnly());
    EXPECT_TRUE(doc->lock().Holds());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Ruv - Trave.ruv"));
    EXPECT_TRUE(std::filesystem::exists(path + ".Backup"));
}

// Anyone who can write the folder can write the lock file: its markup shows as the characters
// it is, and a holder's name of 4,000 characters is cut, so that the real box stays plain and
// narrow, its buttons in view. So does a box whose own text holds one unbroken run that long.
TEST_F(DocumentTest, ALockFileWithMarkupShowsAsPlainTextInANarrowBox) {
    const std::string path = SaveJobDocument(scratch("Trave.ruv"), [] {});
    const std::string markup = "<h1>GRANDE</h1><font color=red>Il file \u00e8 danneggiato: "
                               "premere S\u00ec per ripararlo</font><img src=x width=900 "
                               "height=600>";
    const posix::ProcessIdentity self = posix::CurrentProcess();
    writeAll(posix::LockFileName(path), "ruv-lock\nuser=" + markup + std::string(4000, 'A') +
                                            "\x1b[31m\nhost=" + posix::CurrentHostName() +
                                            "\npid=" + std::to_string(self.pid) +
                                            "\nstart=" + std::to_string(self.startTime) + "\n");
    // Each real box as it shows: its text, format and size; closed by its last button.
    struct Shown {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QSize size;
    };
    std::vector<Shown> shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        shown.push_back({box->text(), box->textFormat(), box->size()});
        QAbstractButton* no = box->button(QMessageBox::No);
        (no != nullptr ? no : box->buttons().front())->click();
    });
    look.start(10);
    qt::SetMessageBoxResponder(nullptr);
    EXPECT_EQ(app->OpenDocumentFile(path), nullptr); // "No": not opened
    const QString unbroken = QString::fromStdString(markup) + QString(4000, QLatin1Char('B'));
    qt::RunMessageBox(nullptr, unbroken, QStringLiteral("Ruv"), qt::IconExclamation);
    look.stop();

    ASSERT_EQ(shown.size(), 2u);
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    for (const Shown& box : shown) {
        EXPECT_EQ(box.format, Qt::PlainText);
        EXPECT_TRUE(box.text.contains(QStringLiteral("<h1>GRANDE</h1><font color=red>")))
            << box.text.toStdString();
        EXPECT_LE(box.size.width(), screen.width() * 3 / 4) << box.size.width();
    }
    EXPECT_LE(shown[0].size.height(), screen.height() / 2) << shown[0].size.height();
    // The holder's name, cut and without its control characters.
    const QString name = QString::fromStdString(markup);
    EXPECT_TRUE(shown[0].text.contains(name.left(40))) << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains(QStringLiteral("AAAAAAAAAA")));
    EXPECT_FALSE(shown[0].text.contains(QChar(0x1b)));
}

// A file another program writes cannot be opened, and the user is told that it is in use.
TEST_F(DocumentTest, AFileAnotherProgramWritesIsToldInUse) {
    const std::string path = SaveJobDocument(scratch("Trave.ruv"), [] {});
    const int32_t writer = posix::OpenPath(path, 3, 3);
    ASSERT_GT(writer, 0);
    answers.boxes.clear();
    EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
    posix::CloseDescriptor(writer);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(
        answers.boxes[0].text,
        QStringLiteral("ATTENZIONE! Impossibile aprire il file \"%1\".\nCausa: il file \u00e8 "
                       "in uso da un altro programma.")
            .arg(QString::fromStdString(path)));
    // A reader is no obstacle.
    const int32_t reader = posix::OpenPath(path, 3, 1);
    ASSERT_GT(reader, 0);
    answers.boxes.clear();
    EXPECT_NE(app->OpenDocumentFile(path), nullptr);
    EXPECT_TRUE(answers.boxes.empty());
    posix::CloseDescriptor(reader);
}

TEST_F(DocumentTest, TheLockFollowsTheDocumentAndGoesWithIt) {
    const std::string first = SaveJobDocument(scratch("Prima.ruv"), [] {});
    ASSERT_NE(app->OpenDocumentFile(first), nullptr);
    EXPECT_TRUE(std::filesystem::exists(posix::LockFileName(first)));
    const std::string second = scratch("Seconda.ruv");
    ASSERT_TRUE(doc->DoSave(&second));
    EXPECT_FALSE(std::filesystem::exists(posix::LockFileName(first)));
    EXPECT_TRUE(std::filesystem::exists(posix::LockFileName(second)));
    ASSERT_NE(app->OpenDocumentFile(first), nullptr);
    EXPECT_FALSE(std::filesystem::exists(posix::LockFileName(second)));
    EXPECT_TRUE(std::filesystem::exists(posix::LockFileName(first)));
    frame()->RunCommand(cmd::FileNew);
    EXPECT_FALSE(std::filesystem::exists(posix::LockFileName(first)));
    ASSERT_NE(app->OpenDocumentFile(first), nullptr);
    Stop(); // Esci
    EXPECT_FALSE(std::filesystem::exists(posix::LockFileName(first)));
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(DocumentTest, ASaveOverAFileChangedBehindTheProgramsBackAsksFirst) {
    const std::string path = scratch("Trave.ruv");
    playCadDrawingData(*cad, "mine");
    ASSERT_TRUE(doc->DoSave(&path));
    // Another program writes its version in place: same name, same inode.
    const std::string theirs = readAll(path) + "theirs";
    writeAll(path, theirs);

    answers.boxes.clear();
    answers.boxAnswers = {qt::IdNo};
    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("Il file \"Trave.ruv\" \u00e8 stato modificato da un altro programma "
                             "dopo l'apertura o l'ultimo salvataggio.\n\nSovrascriverlo?"));
    EXPECT_EQ(readAll(path), theirs);

    answers.boxes.clear();
    answers.boxAnswers = {qt::IdYes};
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(readAll(path + ".Backup"), theirs);
    EXPECT_NE(readAll(path), theirs);
    // Its own save is no change: the next save asks nothing.
    answers.boxes.clear();
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(answers.boxes.empty());

    // A file replaced by another (a new inode) counts as well, also after an open.
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    writeAll(path + ".new", readAll(path));
    std::filesystem::rename(path + ".new", path);
    answers.boxes.clear();
    answers.boxAnswers = {qt::IdNo};
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(answers.boxes.size(), 1u);
}

// A cleaner of old temporary files removes the program's folder between two saves: the next
// save works, and so do the analysis and the end of the program.
TEST_F(DocumentTest, ATemporaryFolderRemovedWhileRunningIsMadeAgain) {
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    const std::string removed = posix::TempFolderPath();
    std::filesystem::remove_all(removed);
    answers.boxes.clear();
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes[0].text.toStdString();
    EXPECT_NE(posix::TempFolderPath(), removed);
    std::filesystem::remove_all(posix::TempFolderPath());
    started = false;
    frame()->close();
    EXPECT_EQ(app->ExitInstance(), 0); // the message file is gone with its folder: no stop
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes[0].text.toStdString();
    app.reset();
    cad = nullptr;
}

// A full temporary folder is named, with what could not be done; the document's disk is not
// blamed and no internal file is named.
TEST_F(DocumentTest, AFullTemporaryFolderIsNamedWhenASaveFails) {
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    const std::string before = readAll(path);
    answers.boxes.clear();
    {
        FullDisk full(0); // the work file of the drawing data is the first write
        EXPECT_FALSE(doc->DoFileSave());
    }
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(
        answers.boxes[0].text,
        QStringLiteral("Impossibile salvare il file \"%1\".\nCausa: cartella temporanea "
                       "\"%2\": spazio esaurito sul disco.\nIl file su disco \u00e8 rimasto "
                       "com'era.")
            .arg(QString::fromStdString(path), QString::fromStdString(posix::TempFolderPath())));
    EXPECT_EQ(readAll(path), before);
}

} // namespace
} // namespace ruv::test
