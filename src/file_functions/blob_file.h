// Internals of the BLOB file functions that the unit tests reach.
#pragma once

#include <cstddef>

namespace fileudf {

// Allocates blob_save's segment buffer (malloc). Tests replace it to make the
// allocation fail.
extern void* (*segment_buffer_alloc)(std::size_t);

}  // namespace fileudf
