// The job-data families and checks, installed in one place.
#include "input/JobDataTables.h"

#include "core/Regions.h"
#include "core/TextCodes.h"
#include "input/DesignOptionsPages.h"
#include "input/InputProtocol.h"
#include "input/MaterialPages.h"
#include "input/SectionAtStation.h"
#include "input/SectionPage.h"
#include "input/TitleBlockPages.h"
#include "model/CheckRegistry.h"
#include "model/TableIds.h"

namespace ruv {

void InstallJobDataTables() {
    RegisterDocumentReset(ResetMaterialPages);
    InstallPageFamily(tableid::Concrete, {InputMAT_Cls_Mask, InputMAT_Cls_Copy,
                                          [](MessageList& list, const InputDescriptor&) {
                                              // While the page is open, the check is limited to
                                              // the record being edited, which is passed
                                              // explicitly because the page protocol supplies only
                                              // the list and the descriptor.
                                              ControlClsMAT(list, CurrentMaterialRecord());
                                          },
                                          nullptr});
    InstallPageFamily(tableid::Steel, {InputMAT_Arm_Mask, InputMAT_Arm_Copy,
                                       [](MessageList& list, const InputDescriptor&) {
                                           ControlArmMAT(list, CurrentMaterialRecord());
                                       },
                                       nullptr});
    InstallPageFamily(designpage::Caption, {InputPAM_Mask, InputPAM_Copy,
                                            [](MessageList& list, const InputDescriptor& d) {
                                                // Several pages can share this caption, so the
                                                // PageId of the open page tells the check which of
                                                // them to examine.
                                                ControlPAM(list, d[inputword::PageId]);
                                            },
                                            nullptr});
    InstallPageFamily(tableid::TitleTexts,
                      {[](InputDescriptor& d, int32_t) {
                           // The row buffer word is saved around the builder and put back, so a
                           // rebuild in place keeps the rows of the open dialog whatever the
                           // builder leaves in that word.
                           const int32_t rows = d[inputword::RowBuffer];
                           InputTCART_Mask(d);
                           d[inputword::RowBuffer] = rows;
                       },
                       InputTCART_Copy,
                       [](MessageList& list, const InputDescriptor&) { ControlTCART(list); },
                       nullptr});
    InstallPageFamily(tableid::SheetLayout, {InputPCART_Mask, InputPCART_Copy,
                                             [](MessageList& list, const InputDescriptor& d) {
                                                 // Passes the page shown, whereas the registry check
                                                 // at the end of this function passes 0 because no
                                                 // page is open then.
                                                 ControlPCART(list, d[inputword::PageId]);
                                             },
                                             nullptr});

    // The section at a station shows the section page read-only under its own caption.
    InstallSectionView([](InputDescriptor& d, const SectionRecord& section) {
        // Mode, title and current section are shared state and are set before the page is built
        // and its rows are filled. They keep these values when the view returns.
        SectionPageMode() = sectionmode::ReadOnly;
        SectionPageTitle() = textcode::Blank;
        CurrentSection() = section;
        InputSezRuv_Mask(d, 1);
        // Set after the builder has run, so that the station caption is the one left in the
        // descriptor.
        d[inputword::CaptionId] = stationpage::Section;
        // Comes last because the allocation takes its row count and row size from the built
        // descriptor. The copy then fills the rows in mode 1, and they stay allocated in RowBuffer
        // when the view returns.
        AllocatePageRows(d, InputSezRuv_Copy);
    });

    InstallMaterialCheck(tableid::Concrete, ControlClsMAT);
    InstallMaterialCheck(tableid::Steel, ControlArmMAT);
    InstallTableCheck(tableid::TitleTexts, ControlTCART);
    InstallTableCheck(tableid::SheetLayout, [](MessageList& list) { ControlPCART(list, 0); });
}

} // namespace ruv
