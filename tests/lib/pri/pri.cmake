# Pages, sets, times and labels of PRI files. The fixture writer
# (korvex_prifixture) and the dump tool come from tests/support/pri.
korvex_test(test_pri
    SOURCES
        pri_page_test.cpp
        pri_set_test.cpp
        pri_generated_test.cpp
        pri_hex_fixture_test.cpp
        pri_time_walk_test.cpp
        pri_test_util.cpp
    LINKS korvex_pri korvex_prifixture korvex_pridump
    LABELS pri)
add_dependencies(test_pri pridump)
target_compile_definitions(test_pri PRIVATE PRIDUMP_PATH="$<TARGET_FILE:pridump>")
korvex_separate_sources(pri_hex_fixture_test.cpp)
