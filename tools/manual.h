// The reference manual, generated from the registry: one Markdown page per
// family (the folder of the source file) and an index.
#pragma once

#include <map>
#include <string>

namespace udf::manual {

// File name (README.md, <family>.md) to its text.
std::map<std::string, std::string> pages();

// A DOUBLE PRECISION as Firebird 3's isql prints it: 16 significant digits,
// trailing zeros kept (printf's %#.16g): 0.21996919991262825 is
// "0.2199691999126283", 212 "212.0000000000000".
std::string isql_double(double v);

}  // namespace udf::manual
