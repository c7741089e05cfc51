# The photometer method files (.PAR), one per model code of Y7XX.mdb and
# y970a.PAR, written by pargen from data/methods/methods.txt.
set(METHODS_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/methods/methods.txt)
set(METHODS_STAMP ${CMAKE_CURRENT_BINARY_DIR}/methods.stamp)
add_custom_command(
  OUTPUT ${METHODS_STAMP}
  COMMAND pargen ${METHODS_SOURCE} ${APP_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${METHODS_STAMP}
  DEPENDS pargen ${METHODS_SOURCE}
  COMMENT "Building the photometer method files"
  VERBATIM)
add_custom_target(methodfiles DEPENDS ${METHODS_STAMP})
add_dependencies(appdata methodfiles)
