// Reaches the registry tables the linker gathered in the "udf_registry" section.
#include "udf/registry.h"

extern "C" const udf::reg::Table* const __start_udf_registry[];
extern "C" const udf::reg::Table* const __stop_udf_registry[];

namespace udf::reg {
const Table* const* tables_begin() { return __start_udf_registry; }
const Table* const* tables_end() { return __stop_udf_registry; }
}  // namespace udf::reg
