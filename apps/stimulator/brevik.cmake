# The stimulator program Brevik; its windows are in ui/.
add_executable(brevik main.cpp)
target_link_libraries(brevik PRIVATE korvex_stimulator_ui)
# The configuration document's template lies beside the program, where the
# window copies it from.
add_custom_command(TARGET brevik POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            "${PROJECT_BINARY_DIR}/resources/templates/TamselCfg.docx" "$<TARGET_FILE_DIR:brevik>"
    VERBATIM)
add_dependencies(brevik korvex_doc_template_files)
