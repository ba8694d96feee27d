-- Declarations of the udflib functions.
-- Generated from the registry by gen_decls; do not edit by hand.
-- Functions whose name is a Firebird reserved word or built-in function
-- are declared as udf_<name>; their entry point keeps the plain name.

-- src/const_functions/version.cpp

DECLARE EXTERNAL FUNCTION version
  RETURNS CSTRING(255) CHARACTER SET NONE FREE_IT
  ENTRY_POINT 'version' MODULE_NAME 'udflib';

COMMIT;
