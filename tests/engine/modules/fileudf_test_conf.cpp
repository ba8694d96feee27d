// Points fileudf's FileAccess setting at the tests' configuration file when
// the library is loaded, before any call can read it.
#include "file_functions/file_access.h"

namespace {
__attribute__((constructor)) void use_test_conf() { fileudf::file_access_conf = FILEUDF_TEST_CONF; }
}  // namespace
