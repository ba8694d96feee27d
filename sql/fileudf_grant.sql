-- EXECUTE on the fileudf functions; run after fileudf.sql or fileudf_udr.sql
-- (the names are the same in both bindings), as the user who ran it or SYSDBA.
-- Generated from the registry by gen_decls; do not edit by hand.
-- The file functions open the paths their caller gives with the server's rights,
-- so they go to the role UDFLIB_FILES alone, never to PUBLIC. Give the role
-- to the users who may read and write the server's files (GRANT UDFLIB_FILES TO <user>);
-- they connect with it (isql -role UDFLIB_FILES; from Firebird 4 on, GRANT DEFAULT UDFLIB_FILES
-- TO <user> makes it active at every connection).

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'UDFLIB_FILES')) THEN
    EXECUTE STATEMENT 'CREATE ROLE UDFLIB_FILES';
END^
SET TERM ; ^
COMMIT;

GRANT EXECUTE ON FUNCTION blob_save TO ROLE UDFLIB_FILES;
GRANT EXECUTE ON FUNCTION blob_load TO ROLE UDFLIB_FILES;
GRANT EXECUTE ON FUNCTION fileversion TO ROLE UDFLIB_FILES;

COMMIT;
