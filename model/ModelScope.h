// While an analysis runs, its model does not change: what every load case derives from the
// model alone (member lengths, element matrices, the supports' values) may be derived once per
// scope. Outside a scope every routine derives it afresh, as a change of the tables between
// two calls requires.
#pragma once

#include <cstdint>

namespace ruv {

class ModelScope {
public:
    ModelScope();
    ~ModelScope();
    ModelScope(const ModelScope&) = delete;
    ModelScope& operator=(const ModelScope&) = delete;

private:
    uint64_t previous_;
};

namespace detail {
extern uint64_t openModelScope;
} // namespace detail

// 0 outside every scope; else a number of the open scope that no other scope had. Inline: the
// kept values ask for it at every look-up.
inline uint64_t ModelScopeId() {
    return detail::openModelScope;
}

// A value derived from the model, kept for the scope it was derived in.
template <typename T> class ScopedModelValue {
public:
    // The kept value, derived by make() when none was kept in the open scope; make() every
    // time outside a scope.
    template <typename Make> T& get(Make make) {
        const uint64_t scope = ModelScopeId();
        if (scope == 0 || scope != scope_) {
            value_ = make();
            scope_ = scope;
        }
        return value_;
    }

private:
    T value_{};
    uint64_t scope_ = 0;
};

} // namespace ruv
