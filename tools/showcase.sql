SELECT version() AS version,
       mid('Firebird UDF library', 9, 3) AS mid,
       padleft('7', '0', 3) AS padleft,
       lrtrim('  trimmed  ') AS lrtrim,
       snvl(NULL, 'fallback') AS snvl,
       udf_pi() AS pi
FROM RDB$DATABASE;
