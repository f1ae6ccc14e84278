// The setup program's dialog services: message boxes whose texts come from the setup string
// table, the runner of the parameter dialog, the unit token of captions (always empty here,
// as the setup has no units) and the progress shorthand of the installation.
#pragma once

#include "core/DialogServices.h"

#include <cstdint>
#include <string>

namespace ruv::setup {

// Titles of the boxes.
constexpr int32_t ErrorTitle = 18400;   // "Errore"
constexpr int32_t WarningTitle = 18402; // "Attenzione"

// kind 2: warning, OK; 5: warning, OK and Cancel; any other: error, OK.
void SetupMessageBox(int32_t textId, int32_t kind);
// 1 only for kind 5 answered with Cancel.
int32_t SetupMessageBoxQuery(int32_t textId, int32_t kind);
// The value (capacity bytes, up to its first zero) in the text's first "[§V]". kind 2: Yes and
// No, answer 0 Yes, 1 No; any other kind: error box, answer 0.
void SetupMessageBoxValue(int32_t textId, int32_t kind, const char* value, int32_t capacity,
                          int32_t& answer);

// A warning (title 18402, OK, warning icon) with the value in the text's first "[§V]".
void SetupWarningBoxValue(int32_t textId, const char* value, int32_t capacity);

// The parameter dialog on the descriptor, without units, print modes or modal bracket.
void RunParameterDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result);

// Every "[§UDM]" (any letter case) replaced by the empty unit text; answers the count.
int32_t ReplaceUnitToken(std::string& text);

// kind 1 opens ("Installazione", no cancel button), 2 moves to value ("Copia files"), 3
// closes; another kind stops the program.
void ProgressStep(int32_t kind, int32_t value);

} // namespace ruv::setup
