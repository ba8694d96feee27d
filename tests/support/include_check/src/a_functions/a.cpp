// A family that reaches into another family's header.
#include "shared/s.h"
#include "a_functions/a.h"
#include "udf/frame.h"
#include "b_functions/b.h"
