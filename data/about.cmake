# The about box text, copied unchanged into the application folder.
add_custom_command(
  OUTPUT ${APP_BIN_DIR}/ABOUT.TXT
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/ABOUT.TXT ${APP_BIN_DIR}/ABOUT.TXT
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ABOUT.TXT
  COMMENT "Copying ABOUT.TXT")
add_custom_target(about_txt DEPENDS ${APP_BIN_DIR}/ABOUT.TXT)
add_dependencies(appdata about_txt)
