-- Declarations of the fileudf functions.
-- Generated from the registry by gen_decls; do not edit by hand.
-- Functions whose name is a keyword or built-in function of Firebird 3, 4, 5
-- or 6 are declared as udf_<name> (on every version); their entry point
-- keeps the plain name.

-- src/file_functions/blob_file.cpp

DECLARE EXTERNAL FUNCTION blob_save
  CSTRING(1024) CHARACTER SET NONE NULL,
  BLOB
  RETURNS INTEGER FREE_IT
  ENTRY_POINT 'blob_save' MODULE_NAME 'fileudf';

DECLARE EXTERNAL FUNCTION blob_load
  CSTRING(1024) CHARACTER SET NONE NULL,
  BLOB
  RETURNS PARAMETER 2
  ENTRY_POINT 'blob_load' MODULE_NAME 'fileudf';

-- src/file_functions/fileversion.cpp

DECLARE EXTERNAL FUNCTION fileversion
  RETURNS CSTRING(255) CHARACTER SET NONE FREE_IT
  ENTRY_POINT 'fileversion' MODULE_NAME 'fileudf';

COMMIT;
