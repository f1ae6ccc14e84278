// The framework's own texts (buttons, the untitled document, the save-changes question,
// file-dialog labels, file failures): the program's string table holds only its own.
#pragma once

namespace ruv::qt::texts {

inline constexpr const char* Ok = "OK";
inline constexpr const char* Cancel = "Annulla";
inline constexpr const char* Yes = "S\u00ec";
inline constexpr const char* No = "No";
inline constexpr const char* Abort = "Interrompi";
inline constexpr const char* Retry = "Riprova";
inline constexpr const char* Ignore = "Ignora";

inline constexpr const char* Untitled = "Senza nome";
inline constexpr const char* Ready = "Pronto";
inline constexpr const char* RecentFile = "File recente";
inline constexpr const char* AskToSave = "Salvare le modifiche a %1?";

// The print preview's toolbar (the print button's own text comes from the caller).
inline constexpr const char* PreviewNextPage = "Pagina successiva";
inline constexpr const char* PreviewPreviousPage = "Pagina precedente";
inline constexpr const char* PreviewZoomIn = "Zoom avanti";
inline constexpr const char* PreviewZoomOut = "Zoom indietro";
inline constexpr const char* PreviewClose = "Chiudi";
inline constexpr const char* PrintSetupTitle = "Imposta stampante";
// %1 of %2 pages.
inline constexpr const char* PreviewPageOf = "Pagina %1 di %2";

// A print that cannot start; %1 the printer or the file printed to.
inline constexpr const char* NoPrinter = "Nessuna stampante disponibile.";
inline constexpr const char* PrintNotStarted = "Impossibile avviare la stampa.";
inline constexpr const char* PrintNotStartedOn = "Impossibile stampare su \"%1\".";

inline constexpr const char* AllFiles = "Tutti i file (*.*)";
inline constexpr const char* OpenTitle = "Apri";
inline constexpr const char* SaveAsTitle = "Salva con nome";
inline constexpr const char* LookIn = "Cerca in:";
inline constexpr const char* FileName = "Nome file:";
inline constexpr const char* FileType = "Tipo file:";
inline constexpr const char* OpenButton = "Apri";
inline constexpr const char* SaveButton = "Salva";

// %1 the file name, %2 the system's reason.
inline constexpr const char* CannotOpen = "Impossibile aprire il file \"%1\".\n%2";
inline constexpr const char* CannotSave = "Impossibile salvare il file \"%1\".\n%2";
// %1 the system's reason, in the user's words.
inline constexpr const char* Cause = "Causa: %1.";
// %1 the temporary folder, %2 the reason.
inline constexpr const char* TempFolderCause = "Causa: cartella temporanea \"%1\": %2.";
inline constexpr const char* FileKept = "Il file su disco \u00e8 rimasto com'era.";
inline constexpr const char* NameNotUsable =
    "Il nome \"%1\" contiene caratteri che il programma non pu\u00f2 usare nei nomi dei file.";

// The data exchange of dialogs: a value that cannot be read; %1 the largest length.
inline constexpr const char* EnterNumber = "Inserire un numero.";
inline constexpr const char* EnterInteger = "Inserire un numero intero.";
// %1 and %2 the smallest and the largest value.
inline constexpr const char* IntegerBetween = "Inserire un numero intero compreso tra %1 e %2.";
inline constexpr const char* TooManyCharacters = "Inserire al massimo %1 caratteri.";

} // namespace ruv::qt::texts
