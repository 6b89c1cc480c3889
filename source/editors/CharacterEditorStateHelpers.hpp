#pragma once
// Small helpers shared by the character editor's files.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/Dynamic.hpp"

namespace CharacterEditorStateHelpers {

inline double at(const std::vector<double>& v, std::size_t i) {
    return i < v.size() ? v[i] : 0;
}

// Writing past the end lengthens the list.
template <class T>
inline void setAt(std::vector<T>& v, std::size_t i, T value) {
    if (v.size() <= i) v.resize(i + 1, T{});
    v[i] = value;
}

inline int roundHalfUp(double v) {
    const double r = std::floor(v + 0.5);
    return r == r ? static_cast<int>(std::clamp(r, -2147483648.0, 2147483647.0)) : 0;
}

// Whole numbers without a fraction, others in their shortest form.
inline std::string number(double v) {
    if (v == std::trunc(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return flx::Dynamic(v).asString();
}

}  // namespace CharacterEditorStateHelpers
