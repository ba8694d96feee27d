-- Declarations of the fileudf functions.
-- Generated from the registry by gen_decls; do not edit by hand.
-- Functions whose name is a Firebird reserved word or built-in function
-- are declared as udf_<name>; their entry point keeps the plain name.

-- src/file_functions/fileversion.cpp

DECLARE EXTERNAL FUNCTION fileversion
  RETURNS CSTRING(255) CHARACTER SET NONE FREE_IT
  ENTRY_POINT 'fileversion' MODULE_NAME 'fileudf';

COMMIT;
