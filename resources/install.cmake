# What `cmake --install` puts on a machine: the six programs in bin/, their help
# pages and document templates in share/korvex/ (where TemplateFolder() and
# HelpFolder() find them from the programs' folder), one desktop entry per
# program and the suite's icon.
set(KORVEX_PROGRAMS wardex quorrel zuntel brevik sortex listrum)
install(TARGETS ${KORVEX_PROGRAMS} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/help/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/korvex/help")
install(FILES "${PROJECT_BINARY_DIR}/resources/templates/TamselCfg.docx"
              "${PROJECT_BINARY_DIR}/resources/templates/PelkP.template.docx"
              "${PROJECT_BINARY_DIR}/resources/templates/Sys.template.docx"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/korvex/templates")
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/icons/korvex.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# Program, name, kind and what it does; %f where the program takes a file.
set(KORVEX_DESKTOP_ENTRIES
    "wardex|Wardex|AE data converter|Converts a PRI file into comma-separated data files"
    "quorrel|Quorrel|AE verification|Evaluates a stimulated verification run against its configuration document"
    "zuntel %f|Zuntel|PRI counter extender|Extends the 16-bit PCTA counter of a PRI file to 32 bits"
    "brevik|Brevik|AE stimulator|Drives a function generator and a DC calibrator and marks each test step"
    "sortex %f|Sortex|TRA classifier|Classifies every set of a TRA file and writes a report"
    "listrum|Listrum|TRA re-indexer|Rewrites the transient-record index of a range of TRA sets")
foreach(entry IN LISTS KORVEX_DESKTOP_ENTRIES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 KORVEX_DESKTOP_EXEC)
    list(GET fields 1 KORVEX_DESKTOP_NAME)
    list(GET fields 2 KORVEX_DESKTOP_GENERIC)
    list(GET fields 3 KORVEX_DESKTOP_COMMENT)
    string(REGEX REPLACE " .*" "" program "${KORVEX_DESKTOP_EXEC}")
    set(desktop_file "${PROJECT_BINARY_DIR}/resources/desktop/korvex-${program}.desktop")
    configure_file("${CMAKE_CURRENT_SOURCE_DIR}/desktop/program.desktop.in" "${desktop_file}" @ONLY)
    install(FILES "${desktop_file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
endforeach()
