# The stimulator program Brevik; its windows are in ui/.
add_executable(brevik main.cpp)
target_link_libraries(brevik PRIVATE korvex_stimulator_ui)
# The window copies the configuration document's template from the build
# tree's resources/templates (TemplateFolder()).
add_dependencies(brevik korvex_doc_template_files)
