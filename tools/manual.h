// The reference manual, generated from the registry: one Markdown page per
// family (the folder of the source file) and an index.
#pragma once

#include <map>
#include <string>

namespace udf::manual {

// File name (README.md, <family>.md) to its text.
std::map<std::string, std::string> pages();

}  // namespace udf::manual
