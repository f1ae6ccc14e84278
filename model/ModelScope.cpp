// The numbering of model scopes.
#include "model/ModelScope.h"

namespace ruv {

uint64_t detail::openModelScope = 0;

namespace {
uint64_t lastScope = 0;
} // namespace

ModelScope::ModelScope() : previous_(detail::openModelScope) {
    if (detail::openModelScope == 0) {
        detail::openModelScope = ++lastScope;
    }
}

ModelScope::~ModelScope() {
    detail::openModelScope = previous_;
}

} // namespace ruv
