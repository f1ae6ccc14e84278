// Texts of the front end that the string table does not hold: indicator names, the
// message about an exchange file opened as a document.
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
inline constexpr const char* AboutCaption = "Informazioni su Ruv...";
inline constexpr const char* AboutVersion = "Ruv versione 10.31";

} // namespace ruv::fronttexts
