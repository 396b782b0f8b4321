scrivlet_bench(bench_syntax SOURCES ${CMAKE_CURRENT_LIST_DIR}/SyntaxBench.cpp DEPS scrivlet_syntax)
