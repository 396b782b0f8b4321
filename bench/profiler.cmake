# The cost of one profiler section, hidden and shown.
scrivlet_bench(bench_profiler SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ProfilerBench.cpp
               DEPS scrivlet_core)
