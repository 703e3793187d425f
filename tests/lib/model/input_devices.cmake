korvex_test(test_input_devices
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/plk_input_devices_list_test.cpp
    LINKS korvex_inputdevices
    LABELS lib)
