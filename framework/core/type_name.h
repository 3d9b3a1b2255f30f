#pragma once

#include <string>
#include <typeinfo>

namespace Quorvex {

// The dotted full name of a C++ type ("Quorvex.Logging.Logger"), template arguments kept.
std::string DottedTypeName(const std::type_info& type);

template <class T>
std::string DottedTypeName() {
  return DottedTypeName(typeid(T));
}

}  // namespace Quorvex
