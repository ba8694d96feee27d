#include "b_functions/b.h"
