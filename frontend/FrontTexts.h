// Texts of the front end that the string table does not hold: indicator names, the
// message about an exchange file opened as a document, the documents held by another
// program, the temporary folder that refused a work file.
#pragma once

namespace ruv::fronttexts {

inline constexpr const char* ProgramTitle = "Ruv";
inline constexpr const char* IndicatorCaps = "MAIUSC";
inline constexpr const char* IndicatorNum = "NUM";
inline constexpr const char* IndicatorScroll = "SCORR";
// %1 the file's name.
inline constexpr const char* ExchangeFileNotDocument =
    "Il file \"%1\" \u00e8 un file di scambio dati e non pu\u00f2 essere aperto come documento.";
// %1 the file's name.
inline constexpr const char* PageNotWritten = "ATTENZIONE! Impossibile scrivere il file \"%1\".";
// The path file of the CAD program is missing and the program folder cannot be written.
inline constexpr const char* CadPathNotWritten =
    "ATTENZIONE! Manca il file \"%1\", che indica il programma CAD, e la cartella del "
    "programma non si pu\u00f2 scrivere: il file non viene creato e si avvia \"%2\". Per "
    "indicare un altro CAD l'amministratore ripeta l'installazione.";
// Who holds a document: %1 the user, %2 the computer, %3 the process number.
inline constexpr const char* LockHolderNamed = "%1 sul computer %2 (processo %3)";
inline constexpr const char* LockHolderUnknown = "un altro programma";
// A lock file that says nothing readable: %1 the account it belongs to.
inline constexpr const char* LockHolderOfAccount = "un programma dell'utente %1";
// A lock file this account may not read: %1 the file's name, %2 the account the lock belongs
// to, %3 the lock file (its path), %4 who may remove it (empty, or " (può eliminarlo ...)").
inline constexpr const char* UnreadableLock =
    "Il file \"%1\" \u00e8 bloccato dall'utente %2, ma il suo file di blocco \"%3\" non si "
    "pu\u00f2 leggere: non si sa se il programma che lo tiene aperto \u00e8 ancora in "
    "esecuzione.\nSe non lo \u00e8, per modificarlo va eliminato il file \"%3\"%4.";
inline constexpr const char* OpenReadOnlyQuestion = "\n\nAprirlo in sola lettura?";
inline constexpr const char* NotOverwritten = "\n\nIl file non pu\u00f2 essere sovrascritto.";
// %1 the file's name, %2 who holds it.
inline constexpr const char* OpenLockedDocument =
    "Il file \"%1\" \u00e8 gi\u00e0 aperto da %2.\n\nAprirlo in sola lettura?";
inline constexpr const char* SaveOverLockedDocument =
    "Il file \"%1\" \u00e8 aperto da %2 e non pu\u00f2 essere sovrascritto.";
// %1 the file's name.
inline constexpr const char* ReadOnlyDocument =
    "Il file \"%1\" \u00e8 aperto in sola lettura e non pu\u00f2 essere salvato con il suo nome.";
inline constexpr const char* SaveWithAnotherName = "Salvarlo con un altro nome?";
// No lock can be had beside a document: %1 the file's name, %2 the lock file (its path), %3
// the account whose is what stands there, or with a dead holder who held it, %4 who may
// remove it (as above).
inline constexpr const char* LockNotAFile =
    "il suo file di blocco \"%2\" (dell'utente %3) non \u00e8 un file.";
inline constexpr const char* LockOfDeadHolder =
    "era aperto da %3, che non \u00e8 pi\u00f9 in esecuzione, e il suo file di blocco non "
    "pu\u00f2 essere sostituito.\nPer modificarlo va eliminato il file \"%2\"%4.";
inline constexpr const char* OpenedReadOnlyBecause =
    "Il file \"%1\" viene aperto in sola lettura: ";
// A folder where no lock can be made: %1 the file's name, %2 the cause.
inline constexpr const char* LockNotMade = "Il file \"%1\" \u00e8 aperto in sola lettura: nella "
                                           "sua cartella non si pu\u00f2 creare il file di blocco "
                                           "(%2).";
inline constexpr const char* NotSavedBecause = "Il file \"%1\" non pu\u00f2 essere sovrascritto: ";
// The lock of a program that had gone was taken over: %1 the file's name, %2 who had it.
inline constexpr const char* LockTakenOver = "Il file \"%1\" era aperto da %2, che non \u00e8 "
                                             "pi\u00f9 in esecuzione: ora \u00e8 aperto qui.";
inline constexpr const char* ReadOnlyTitle = " (sola lettura)";
// A unit's factor above 0 but outside what a file may hold: %1 the least, %2 the greatest.
inline constexpr const char* FactorRange = "Inserire un valore compreso tra %1 e %2.";
// %1 the file's name.
inline constexpr const char* ChangedBehindTheProgram =
    "Il file \"%1\" \u00e8 stato modificato da un altro programma dopo l'apertura o "
    "l'ultimo salvataggio.\n\nSovrascriverlo?";
// %1 the reason, with the temporary folder that refused the work file.
inline constexpr const char* NewDocumentFailed = "Impossibile creare il nuovo documento.\n%1";
inline constexpr const char* StylesNotLoaded = "Impossibile caricare gli stili.\n%1";
inline constexpr const char* StylesNotSaved = "Impossibile salvare gli stili.\n%1";
inline constexpr const char* CommandNotCompleted = "Impossibile completare il comando.\n%1";
inline constexpr const char* PrintNotPrepared = "Impossibile preparare la stampa.\n%1";
inline constexpr const char* MessageFileFailed =
    "Impossibile creare il file dei messaggi del programma.\n%1";
inline constexpr const char* AboutCaption = "Informazioni su Ruv...";
inline constexpr const char* AboutVersion = "Ruv versione 10.31";

} // namespace ruv::fronttexts
