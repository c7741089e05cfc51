# The shipped databases: instr.mdb (and its installer copy newinstr.mdb),
# Y7XX.mdb and the two empty logger databases RQ53377.mdb and RQ50277.mdb,
# SQLite 3 files built from their SQL sources with the sqlite3 tool.
find_program(SQLITE3_EXECUTABLE sqlite3 REQUIRED)

function(build_sqlite_db sql out)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${out}.tmp
    COMMAND ${SQLITE3_EXECUTABLE} -bail ${out}.tmp ".read '${sql}'"
    COMMAND ${CMAKE_COMMAND} -E rename ${out}.tmp ${out}
    DEPENDS ${sql}
    COMMENT "Building ${out}"
    VERBATIM)
endfunction()

set(INSTR_DB ${APP_BIN_DIR}/instr.mdb)
set(NEWINSTR_DB ${APP_BIN_DIR}/newinstr.mdb)
set(Y7XX_DB ${APP_BIN_DIR}/Y7XX.mdb)
set(RQ53377_DB ${APP_BIN_DIR}/RQ53377.mdb)
set(RQ50277_DB ${APP_BIN_DIR}/RQ50277.mdb)
build_sqlite_db(${CMAKE_CURRENT_SOURCE_DIR}/instr.sql ${INSTR_DB})
build_sqlite_db(${CMAKE_CURRENT_SOURCE_DIR}/y7xx.sql ${Y7XX_DB})
build_sqlite_db(${CMAKE_CURRENT_SOURCE_DIR}/rq53377.sql ${RQ53377_DB})
build_sqlite_db(${CMAKE_CURRENT_SOURCE_DIR}/rq50277.sql ${RQ50277_DB})
add_custom_command(
  OUTPUT ${NEWINSTR_DB}
  COMMAND ${CMAKE_COMMAND} -E copy ${INSTR_DB} ${NEWINSTR_DB}
  DEPENDS ${INSTR_DB}
  VERBATIM)
add_custom_target(databases DEPENDS ${INSTR_DB} ${NEWINSTR_DB} ${Y7XX_DB} ${RQ53377_DB} ${RQ50277_DB})
add_dependencies(appdata databases)
