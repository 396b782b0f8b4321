scrivlet_fuzz_target(scripting_text ${CMAKE_CURRENT_SOURCE_DIR}/ScriptingTextFuzz.cpp
    DEPS scrivlet_scripting PkgConfig::PYTHON)
