scrivlet_fuzz_target(text_reader ${CMAKE_CURRENT_SOURCE_DIR}/TextReaderFuzz.cpp DEPS scrivlet_core)
