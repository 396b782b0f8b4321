scrivlet_fuzz_target(settings_loader ${CMAKE_CURRENT_SOURCE_DIR}/SettingsLoaderFuzz.cpp DEPS scrivlet_core)
