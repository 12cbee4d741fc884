#pragma once

#include <string>
#include <typeinfo>

/// A class name as the code spells it, namespaces included ("game::Foo").
std::string FullTypeName(const std::type_info& type);
/// The same without its namespaces ("Foo").
std::string ShortTypeName(const std::type_info& type);
