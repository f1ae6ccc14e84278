# Read by ctest: how the tests of a parallel run are scheduled; names that a build lacks are
# ignored.

# The files are opened exclusively (flock): the tests that open the build's start-up units file
# take turns, or one of them finds it held and fails.
set_tests_properties(ShippedUnits.TheGeneratedFileHoldsTheUnitsOfAnItalianEngineer
    ShippedUnits.ANewDocumentOfTheBuildsProgramTakesThem
    ReportTool.ResultsReportsWithChecksInBothMethodsMatchTheirGoldens
    ReportTool.DataReportsMatchTheirGoldens
    ReportTool.DesignedJobsAndTheLargestJobAreReadableInTheShippedUnits
    PROPERTIES RESOURCE_LOCK startup-units)

# The longest tests start first, so that every core stays busy to the end (on a fresh build
# ctest has no timings of its own). The costs are seconds under the sanitizers, where the
# spread is widest.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/tools/ValueSweepTest.cpp _shards
    REGEX "^constexpr int32_t Shards = [0-9]+;")
string(REGEX REPLACE "[^0-9]" "" _shards "${_shards}")
math(EXPR _last "${_shards} - 1")
foreach(_shard RANGE ${_last})
    set_tests_properties(
        Shards/ValueSweep.EveryFieldFailsWithAMessageOrGivesFiniteResults/${_shard}
        PROPERTIES COST 70)
endforeach()
set_tests_properties(SheetPrintList.EverySheetIsListedAfterItsPageAndDrawsItsStretch
    PROPERTIES COST 300)
set_tests_properties(ReportTool.DesignedJobsAndTheLargestJobAreReadableInTheShippedUnits
    PROPERTIES COST 80)
set_tests_properties(AnalyseTool.OutputsKeepTheirGoldenDigests
    SheetBlocks.ShortMidAndLargestBeamKeepTheirBlocksApartAndInsideTheFrame PROPERTIES COST 40)
