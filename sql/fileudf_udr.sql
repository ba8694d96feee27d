-- Declarations of the fileudf functions as UDRs (module plugins/udr/libfileudf_udr.so).
-- Generated from the registry by gen_decls; do not edit by hand.
-- Functions whose name is a keyword or built-in function of Firebird 3, 4, 5
-- or 6 are declared as udf_<name> (on every version); their entry point
-- keeps the plain name.
-- Text lengths as in the legacy declarations (sql/fileudf.sql).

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
