// BLOBs to files and back on the server machine, plain files only, and the
// internals of these functions that the unit tests reach.
#pragma once

#include <cstddef>

#include "udf/frame.h"

// Writes the BLOB's bytes to the file at path: the count written, -2 when the
// file cannot be opened for writing, -1 when no memory could be had; NULL for
// a NULL path or BLOB.
UDF_EXPORT ISC_LONG* blob_save(const char* path, const blobcallback* blob);

// The file's bytes into the result BLOB; an empty BLOB when it cannot be read.
// Returns the result BLOB.
UDF_EXPORT BLOBCALLBACK blob_load(const char* path, BLOBCALLBACK out);

namespace fileudf {

// Allocates blob_save's segment buffer (malloc). Tests replace it to make the
// allocation fail.
extern void* (*segment_buffer_alloc)(std::size_t);

}  // namespace fileudf
