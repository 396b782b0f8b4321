scrivlet_fuzz_target(menu_file ${CMAKE_CURRENT_SOURCE_DIR}/MenuFileFuzz.cpp DEPS scrivlet_gui)
