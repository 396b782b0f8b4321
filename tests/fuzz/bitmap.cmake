scrivlet_fuzz_target(bitmap ${CMAKE_CURRENT_SOURCE_DIR}/BitmapFuzz.cpp DEPS scrivlet_platform)
