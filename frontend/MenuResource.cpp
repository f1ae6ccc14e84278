// The menu resource texts as the program shows them (Italian, "&" before the mnemonic).
#include "frontend/MenuResource.h"

#include "frontend/CommandIds.h"

namespace ruv {

using qt::Command;
using qt::MenuItemSpec;
using qt::Popup;
using qt::RecentFiles;
using qt::Separator;

namespace {
// Describes the program's menus, shortcuts and tool bar as plain data, built anew at each call.
// The command ids tie the lists together: a menu entry, a key and a tool button with the same id
// ask for the same command. The zoom and pan popups are made by helpers because both the drawing
// menu and the context menu contain them, so a change there shows in both.
MenuItemSpec zoomPopup() {
    return Popup("&Zoom", {Command("&In", cmd::ZoomIn), Command("&Out", cmd::ZoomOut), Separator(),
                           Command("&Tutto", cmd::ZoomAll), Command("&Esteso", cmd::ZoomExtents),
                           Command("&Finestra", cmd::ZoomWindow), Command("&Scala", cmd::ZoomScale),
                           Command("&Precedente", cmd::ZoomPrevious), Separator(),
                           Command("&Dinamico", cmd::ZoomDynamic)});
}

// Pan stays a popup although it has a single entry, which keeps it alongside Zoom in the menus
// that hold it.
MenuItemSpec panPopup() {
    return Popup("&Pan", {Command("&Dinamico", cmd::PanDynamic)});
}
} // namespace

// The text after a tab shows the key beside the entry and must agree with MainAccelerators:
// "Ctrl+A" after Apri pairs with the FileOpen line there.
std::vector<MenuItemSpec> MainMenu() {
    return {
        Popup("&File",
              {Command("&Nuovo\tCtrl+N", cmd::FileNew), Command("&Apri...\tCtrl+A", cmd::FileOpen),
               Command("&Salva\tCtrl+S", cmd::FileSave),
               Command("Sa&lva con nome...", cmd::FileSaveAs),
               Command("Esp&orta file FdS...", cmd::ExportFds),
               Command("Esporta file &GIF...", cmd::ExportGif), Separator(),
               Command("Stam&pa...\tCtrl+P", cmd::FilePrint),
               Command("Antepri&ma di stampa", cmd::FilePrintPreview),
               Command("Imposta pa&gina...", cmd::FilePageSetup), Separator(),
               RecentFiles(cmd::FileRecentFirst), Separator(), Command("&Esci", cmd::AppExit)}),
        Popup("&Edita",
              {Command("&Annulla\tCtrl+Z", cmd::EditUndo), Separator(),
               Command("Tag&lia\tCtrl+X", cmd::EditCut), Command("&Copia\tCtrl+C", cmd::EditCopy),
               Command("&Incolla\tCtrl+V", cmd::EditPaste)}),
        Popup("&Inserisci", {Command("Finto", cmd::InputPlaceholder)}),
        Popup("&Analisi", {Command("Finto", cmd::AnalysisPlaceholder)}),
        Popup("Unit\u00e0", {Popup("&Unit\u00e0 di Misura",
                                   {Command("&Carica Unit\u00e0...", cmd::LoadUnits),
                                    Command("&Salva Unit\u00e0...", cmd::SaveUnits), Separator()}),
                             Popup("Stili", {Command("Carica stili...", cmd::LoadStyles),
                                             Command("Salva stili...", cmd::SaveStyles)})}),
        Popup("&Disegno",
              {Command("&Trasla", cmd::MoveObjects), Command("&Ruota", cmd::RotateObjects),
               Command("&Scala", cmd::ScaleObjects), Separator(), zoomPopup(), panPopup(),
               Command("Ri&disegna", cmd::Redraw), Separator(),
               Command("&Opzioni...", cmd::DrawingOptions), Separator(),
               Popup("Stili", {Command("Stile &Colore", cmd::ColourStyles),
                               Command("Stile &Linea", cmd::LineStyles),
                               Command("Stile &Testo", cmd::TextStyles),
                               Command("Stile &Quota", cmd::DimensionStyles),
                               Command("Stile T&ratteggio", cmd::HatchStyles),
                               Command("Stile &Punto", cmd::PointStyles)})}),
        Popup("&Strumenti", {Command("Barra degli st&rumenti", cmd::ViewToolBar),
                             Command("Barra di st&ato", cmd::ViewStatusBar)}),
        Popup("&?", {Command("Informazioni su Ruv", cmd::AppAbout)}),
    };
}

// One command may have several keys, as EditUndo has Ctrl+Z and Alt+Backspace, but a key should
// stand here only once or it becomes ambiguous. Ctrl+A opens a file, so it is not free for
// selecting everything. The two pane commands have no entry in MainMenu and are listed only here.
std::vector<qt::AcceleratorSpec> MainAccelerators() {
    return {{"Ctrl+N", cmd::FileNew},
            {"Ctrl+A", cmd::FileOpen},
            {"Ctrl+S", cmd::FileSave},
            {"Ctrl+P", cmd::FilePrint},
            {"Ctrl+Z", cmd::EditUndo},
            {"Alt+Backspace", cmd::EditUndo},
            {"Ctrl+X", cmd::EditCut},
            {"Shift+Del", cmd::EditCut},
            {"Ctrl+C", cmd::EditCopy},
            {"Ctrl+Ins", cmd::EditCopy},
            {"Ctrl+V", cmd::EditPaste},
            {"Shift+Ins", cmd::EditPaste},
            {"F6", cmd::NextPane},
            {"Shift+F6", cmd::PreviousPane},
            // The desktop's usual keys, beside the program's own.
            {"Ctrl+O", cmd::FileOpen},
            {"Ctrl+Shift+S", cmd::FileSaveAs},
            {"Ctrl+Q", cmd::AppExit},
            {"F1", cmd::AppAbout}};
}

// Ids stand in display order; a 0 is no command but a break between the file, clipboard and print
// groups, so no real command may use that id.
std::vector<int32_t> MainToolBar() {
    return {cmd::FileNew,   cmd::FileOpen, cmd::FileSave,  0,
            cmd::EditCut,   cmd::EditCopy, cmd::EditPaste, 0,
            cmd::FilePrint, cmd::AppAbout};
}

// The result is a single popup with an empty title, and the entries to show are its children, not
// the elements of the vector. They reuse ids of the Disegno menu, leaving out its options and
// styles.
std::vector<MenuItemSpec> CadContextMenu() {
    return {Popup("", {Command("&Trasla", cmd::MoveObjects), Command("&Ruota", cmd::RotateObjects),
                       Command("&Scala", cmd::ScaleObjects), zoomPopup(), panPopup(),
                       Command("Ri&disegna", cmd::Redraw)})};
}

} // namespace ruv
