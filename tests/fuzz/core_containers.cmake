scrivlet_fuzz_target(core_containers ${CMAKE_CURRENT_SOURCE_DIR}/CoreContainersFuzz.cpp DEPS scrivlet_core)
