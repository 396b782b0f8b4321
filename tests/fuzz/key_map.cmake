scrivlet_fuzz_target(key_map ${CMAKE_CURRENT_SOURCE_DIR}/KeyMapFuzz.cpp DEPS scrivlet_gui)
