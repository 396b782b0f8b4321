scrivlet_fuzz_target(scripting_text ${CMAKE_CURRENT_SOURCE_DIR}/ScriptingTextFuzz.cpp
    DEPS scrivlet_scripting PkgConfig::PYTHON)
if(TARGET fuzz_scripting_text AND NOT SCRIVLET_FUZZ)
    # The interpreter is never finalised; what it holds at exit is not a leak of ours.
    set_tests_properties(fuzz_scripting_text_corpus PROPERTIES
        ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
endif()
