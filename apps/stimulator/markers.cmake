# The counter-marker table: the one contract between the stimulator, which sets
# each marker through the parallel-port adapter, and the verification analysis,
# which finds each test step by the marker recorded with the sets. Header only.
add_library(korvex_markers INTERFACE)
target_include_directories(korvex_markers INTERFACE "${PROJECT_SOURCE_DIR}")
