# The graph's print template, written by the tool basegr.
add_custom_command(
  OUTPUT ${APP_BIN_DIR}/BASE_GR.XLS
  COMMAND basegr ${APP_BIN_DIR}/BASE_GR.XLS
  DEPENDS basegr
  COMMENT "Building the graph print template BASE_GR.XLS"
  VERBATIM)
add_custom_target(printtemplate DEPENDS ${APP_BIN_DIR}/BASE_GR.XLS)
add_dependencies(appdata printtemplate)
