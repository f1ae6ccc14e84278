// The installed checks of the input tables, by table id.
#include "model/CheckRegistry.h"

#include <map>

namespace ruv {

namespace {

// Holds one function pointer per table id for whole-table checks, another for material checks, and
// a single section check, and calls them on request. The stores are function-local statics,
// constructed on first use, so an install or a run finds its store ready whatever the start-up
// order.
std::map<int32_t, TableCheck>& tableChecks() {
    static std::map<int32_t, TableCheck> checks;
    return checks;
}

std::map<int32_t, MaterialCheck>& materialChecks() {
    static std::map<int32_t, MaterialCheck> checks;
    return checks;
}

SectionCheck& sectionCheck() {
    static SectionCheck check = nullptr;
    return check;
}

template <class Check> void install(std::map<int32_t, Check>& checks, int32_t id, Check check) {
    if (check) {
        checks[id] = check;
    } else {
        // A null pointer never enters a map, so RunTableCheck and RunMaterialCheck can call what
        // they find without testing it.
        checks.erase(id);
    }
}

} // namespace

void InstallTableCheck(int32_t tableId, TableCheck check) {
    install(tableChecks(), tableId, check);
}

void InstallSectionCheck(SectionCheck check) {
    // Null is stored here as it comes, which is why RunSectionCheck tests the pointer before the
    // call.
    sectionCheck() = check;
}

void InstallMaterialCheck(int32_t tableId, MaterialCheck check) {
    install(materialChecks(), tableId, check);
}

void RunTableCheck(int32_t tableId, MessageList& list) {
    const auto found = tableChecks().find(tableId);
    if (found != tableChecks().end()) {
        found->second(list);
    }
}

void RunSectionCheck(MessageList& list, const SectionRecord& section, int32_t span) {
    if (sectionCheck()) {
        sectionCheck()(list, section, span);
    }
}

void RunMaterialCheck(int32_t tableId, MessageList& list, const MaterialRecord& record) {
    const auto found = materialChecks().find(tableId);
    if (found != materialChecks().end()) {
        found->second(list, record);
    }
}

bool HasSectionCheck() {
    return sectionCheck() != nullptr;
}

} // namespace ruv
