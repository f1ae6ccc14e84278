// The print-selection wizard confirmed at once on its last page, the selection as it is.
#pragma once

#include "entry/PrintSelection.h"
#include "tests/support/PageScript.h"

namespace ruv::test {

inline void ExpectConfirmedPrintWizard(PageScript& script) {
    script.expectParameterPage(printpage::Caption, printpage::Reports, 10)
        .press(dialogresult::Next);
    script.expectParameterPage(printpage::Caption, printpage::Graphs, 14).press(dialogresult::Next);
    script.expectParameterPage(printpage::Caption, printpage::Sections, 14)
        .press(dialogresult::Next);
    script.expectParameterPage(printpage::Caption, printpage::Printer, 35).press(dialogresult::Ok);
}

// A selection that gives no page: confirmed, told that nothing would be printed, back at the
// last page of the choice (with "< Indietro") and cancelled there.
inline void ExpectRefusedEmptyPrintWizard(PageScript& script) {
    ExpectConfirmedPrintWizard(script);
    script.expectParameterPage(printpage::Caption, printpage::Sections, 14)
        .press(dialogresult::Cancel);
}

} // namespace ruv::test
