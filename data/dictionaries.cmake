# Language dictionaries: UTF-8 sources in data/dictionary/, converted into the
# .voc files of the application folder in their code page.
set(DICTIONARY_SOURCES
  "8944en.voc|${CMAKE_CURRENT_SOURCE_DIR}/dictionary/8944en.txt|1252"
  "8944fr.voc|${CMAKE_CURRENT_SOURCE_DIR}/dictionary/8944fr.txt|1252"
  "8944it.voc|${CMAKE_CURRENT_SOURCE_DIR}/dictionary/8944it.txt|1252"
  "8944gr.voc|${CMAKE_CURRENT_SOURCE_DIR}/dictionary/8944gr.txt|1253"
  "8944es.voc|${CMAKE_CURRENT_SOURCE_DIR}/dictionary/8944es.txt|1252"
  "8944pt.voc|${CMAKE_CURRENT_SOURCE_DIR}/dictionary/8944pt.txt|1252"
  # The name Portable operation looks for when 8944.ini names no dictionary
  # (no setup run yet, or a hand-written file): the English texts.
  "rqlog.ing|${CMAKE_CURRENT_SOURCE_DIR}/dictionary/8944en.txt|1252")
set(DICTIONARY_OUTPUTS)
foreach(entry ${DICTIONARY_SOURCES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 voc)
  list(GET parts 1 src)
  list(GET parts 2 codepage)
  add_custom_command(
    OUTPUT ${APP_BIN_DIR}/${voc}
    COMMAND vocgen ${src} ${APP_BIN_DIR}/${voc} ${codepage}
    DEPENDS vocgen ${src}
    COMMENT "Building dictionary ${voc}"
    VERBATIM)
  list(APPEND DICTIONARY_OUTPUTS ${APP_BIN_DIR}/${voc})
endforeach()
add_custom_target(dictionaries DEPENDS ${DICTIONARY_OUTPUTS})
add_dependencies(appdata dictionaries)
