#pragma once
// An id and the label shown for it (a list item).
#include <string>

#include "core/Object.hpp"

namespace flx {

class StrNameLabel : public Object {
public:
    explicit StrNameLabel(std::string name_ = {}, std::string label_ = {})
        : name(std::move(name_)), label(std::move(label_)) {}

    std::string name;
    std::string label;
};

}  // namespace flx
