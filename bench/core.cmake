if(benchmark_FOUND)
    scrivlet_bench(bench_linked_list SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LinkedListBench.cpp
                   DEPS scrivlet_core benchmark::benchmark)
endif()
