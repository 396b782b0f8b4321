scrivlet_fuzz_target(syntax ${CMAKE_CURRENT_SOURCE_DIR}/SyntaxFuzz.cpp DEPS scrivlet_syntax)
