# The Python console taking 100,000 printed lines from one statement, then scrolling them.
scrivlet_bench(bench_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConsoleBench.cpp
               DEPS scrivlet_auxiliary)
target_compile_definitions(bench_console PRIVATE SCRIVLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
