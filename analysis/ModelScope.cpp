// The numbering of model scopes.
#include "analysis/ModelScope.h"

namespace ruv {

namespace {
uint64_t openScope = 0;
uint64_t lastScope = 0;
} // namespace

ModelScope::ModelScope() : previous_(openScope) {
    if (openScope == 0) {
        openScope = ++lastScope;
    }
}

ModelScope::~ModelScope() {
    openScope = previous_;
}

uint64_t ModelScopeId() {
    return openScope;
}

} // namespace ruv
