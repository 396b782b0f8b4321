scrivlet_bench(bench_key_dispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/KeyDispatchBench.cpp
               DEPS scrivlet_gui)
