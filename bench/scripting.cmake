# Start-up of the scripting bridge: the interpreter, the module editor, the output redirection
# and both start-up scripts, measured inside a fresh process (the interpreter starts once).
scrivlet_bench(bench_scripting_startup
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScriptingStartupBench.cpp
    DEPS scrivlet_scripting)
