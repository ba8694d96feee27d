-- Declarations of the fileudf functions as UDRs (module plugins/udr/libfileudf_udr.so).
-- Generated from the registry by gen_decls; do not edit by hand.
-- Functions whose name is a Firebird reserved word or built-in function
-- are declared as udf_<name>; their entry point keeps the plain name.

-- src/file_functions/blob_file.cpp

CREATE OR ALTER FUNCTION blob_save (
  path VARCHAR(1024) CHARACTER SET NONE,
  blob_data BLOB)
  RETURNS INTEGER
  EXTERNAL NAME 'fileudf_udr!blob_save' ENGINE UDR;

CREATE OR ALTER FUNCTION blob_load (
  path VARCHAR(1024) CHARACTER SET NONE)
  RETURNS BLOB
  EXTERNAL NAME 'fileudf_udr!blob_load' ENGINE UDR;

-- src/file_functions/fileversion.cpp

CREATE OR ALTER FUNCTION fileversion
  RETURNS VARCHAR(255) CHARACTER SET NONE DETERMINISTIC
  EXTERNAL NAME 'fileudf_udr!fileversion' ENGINE UDR;

COMMIT;
