scrivlet_fuzz_target(document_load ${CMAKE_CURRENT_SOURCE_DIR}/DocumentLoadFuzz.cpp DEPS scrivlet_document)
