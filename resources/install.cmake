# What `cmake --install` puts on a machine: the six programs in bin/, their help
# pages and document templates in share/korvex/ (where TemplateFolder() and
# HelpFolder() find them from the programs' folder), one desktop entry and one
# manual page per program, the suite's file types, the suite's icon, and the
# copyright and changelog of the package.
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

# The suite's file types (.pri, .tra, .scf) for the desktop's file managers.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/mime/korvex.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")

# Program, name, kind, what it does, search words (split by ",") and the file
# type it opens; %f where the program takes a file. Last, the class of the
# program's windows: its application title (cmake/KorvexRelease.cmake), which Qt
# gives the windows as their class (WM_CLASS), so that task bars match windows
# to launchers.
set(KORVEX_DESKTOP_ENTRIES
    "wardex|Wardex|AE data converter|Converts a PRI file into comma-separated data files|acoustic emission,PRI,converter,MONPAC||${KORVEX_TITLE_WARDEX}"
    "quorrel|Quorrel|AE verification|Evaluates a stimulated verification run against its configuration document|acoustic emission,PRI,verification,report||${KORVEX_TITLE_QUORREL}"
    "zuntel %f|Zuntel|PRI counter extender|Extends the 16-bit PCTA counter of a PRI file to 32 bits|acoustic emission,PRI,counter,PCTA|application/x-korvex-pri|${KORVEX_TITLE_ZUNTEL}"
    "brevik|Brevik|AE stimulator|Drives a function generator and a DC calibrator and marks each test step|acoustic emission,function generator,stimulator,verification||${KORVEX_TITLE_BREVIK}"
    "sortex %f|Sortex|TRA classifier|Classifies every set of a TRA file and writes a report|acoustic emission,TRA,classifier,transient|application/x-korvex-scf|${KORVEX_TITLE_SORTEX}"
    "listrum|Listrum|TRA re-indexer|Rewrites the transient-record index of a range of TRA sets|acoustic emission,TRA,transient,index||${KORVEX_TITLE_LISTRUM}")
foreach(entry IN LISTS KORVEX_DESKTOP_ENTRIES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 KORVEX_DESKTOP_EXEC)
    list(GET fields 1 KORVEX_DESKTOP_NAME)
    list(GET fields 2 KORVEX_DESKTOP_GENERIC)
    list(GET fields 3 KORVEX_DESKTOP_COMMENT)
    list(GET fields 4 keywords)
    list(GET fields 5 mime)
    list(GET fields 6 KORVEX_DESKTOP_WMCLASS)
    string(REPLACE "," ";" KORVEX_DESKTOP_KEYWORDS "${keywords};")
    set(KORVEX_DESKTOP_MIME_LINE "")
    if(mime)
        set(KORVEX_DESKTOP_MIME_LINE "\nMimeType=${mime};")
    endif()
    string(REGEX REPLACE " .*" "" program "${KORVEX_DESKTOP_EXEC}")
    set(desktop_file "${PROJECT_BINARY_DIR}/resources/desktop/korvex-${program}.desktop")
    configure_file("${CMAKE_CURRENT_SOURCE_DIR}/desktop/program.desktop.in" "${desktop_file}" @ONLY)
    install(FILES "${desktop_file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
endforeach()

# The manual pages, the copyright and the changelog of the package, compressed
# as Debian keeps them (gzip -9n: no name, no time stamp).
set(KORVEX_DOC_OUT "${PROJECT_BINARY_DIR}/resources/doc")
set(KORVEX_DOC_FILES "")
function(korvex_gzip_resource source target)
    set(plain "${KORVEX_DOC_OUT}/${target}")
    configure_file("${source}" "${plain}" @ONLY)
    add_custom_command(OUTPUT "${plain}.gz"
        COMMAND gzip -9nf -k "${plain}"
        DEPENDS "${plain}"
        COMMENT "Compressing ${target}")
    set(KORVEX_DOC_FILES ${KORVEX_DOC_FILES} "${plain}.gz" PARENT_SCOPE)
endfunction()
foreach(program IN LISTS KORVEX_PROGRAMS)
    korvex_gzip_resource("${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.1.in" "${program}.1")
    install(FILES "${KORVEX_DOC_OUT}/${program}.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()
korvex_gzip_resource("${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog.in" "changelog")
add_custom_target(korvex_doc_files ALL DEPENDS ${KORVEX_DOC_FILES})
install(FILES "${KORVEX_DOC_OUT}/changelog.gz" "${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/korvex")
