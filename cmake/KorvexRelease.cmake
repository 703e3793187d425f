# The release of the suite, one for all six programs: the date and build
# number of their release text ("R2026.1216.5" in window captions, About boxes
# and reports), and each program's application title. A title names the
# program's settings key and single-instance guard, and is the class of its
# windows, which its desktop entry names (resources/install.cmake).
set(KORVEX_RELEASE_DATE 2026-12-16)
set(KORVEX_RELEASE_BUILD 5)
set(KORVEX_TITLE_WARDEX "Korvex Wardex Converter")
set(KORVEX_TITLE_QUORREL "Korvex Quorrel")
set(KORVEX_TITLE_ZUNTEL "Korvex Zuntel")
set(KORVEX_TITLE_BREVIK "Korvex Brevik")
set(KORVEX_TITLE_SORTEX "Korvex Classifier")
set(KORVEX_TITLE_LISTRUM "Korvex Listrum")
