-- Declarations of the udflib functions.
-- Generated from the registry by gen_decls; do not edit by hand.
-- Functions whose name is a Firebird reserved word or built-in function
-- are declared as udf_<name>; their entry point keeps the plain name.

-- src/blob_functions/blob_access.cpp

DECLARE EXTERNAL FUNCTION blobsegmentcount
  BLOB
  RETURNS INTEGER FREE_IT
  ENTRY_POINT 'blobsegmentcount' MODULE_NAME 'udflib';

DECLARE EXTERNAL FUNCTION blobmaxsegmentlength
  BLOB
  RETURNS INTEGER FREE_IT
  ENTRY_POINT 'blobmaxsegmentlength' MODULE_NAME 'udflib';

DECLARE EXTERNAL FUNCTION blobsize
  BLOB
  RETURNS INTEGER FREE_IT
  ENTRY_POINT 'blobsize' MODULE_NAME 'udflib';

DECLARE EXTERNAL FUNCTION blobaspchar
  BLOB
  RETURNS CSTRING(32767) CHARACTER SET NONE FREE_IT
  ENTRY_POINT 'blobaspchar' MODULE_NAME 'udflib';

DECLARE EXTERNAL FUNCTION blobcat
  BLOB,
  BLOB,
  BLOB
  RETURNS PARAMETER 3
  ENTRY_POINT 'blobcat' MODULE_NAME 'udflib';

DECLARE EXTERNAL FUNCTION blobcatstr
  BLOB,
  CSTRING(32765) CHARACTER SET NONE NULL,
  BLOB
  RETURNS PARAMETER 3
  ENTRY_POINT 'blobcatstr' MODULE_NAME 'udflib';

DECLARE EXTERNAL FUNCTION strblob
  CSTRING(32765) CHARACTER SET NONE NULL,
  BLOB
  RETURNS PARAMETER 2
  ENTRY_POINT 'strblob' MODULE_NAME 'udflib';

-- src/const_functions/version.cpp

DECLARE EXTERNAL FUNCTION version
  RETURNS CSTRING(255) CHARACTER SET NONE FREE_IT
  ENTRY_POINT 'version' MODULE_NAME 'udflib';

COMMIT;
