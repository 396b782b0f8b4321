# The find bar's searches on a large document: find next of absent texts, replace all of a
# literal with 100,000 matches and its undo (bench/run-search.sh).
scrivlet_bench(find_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FindBench.cpp DEPS scrivlet_search)
