# The debugger's poll while the debugged program runs and prints (Python, and C under gdb).
scrivlet_bench(bench_debugger_poll
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DebuggerPollBench.cpp
    DEPS scrivlet_scripting)
