# Find and replace in files over a large tree, driven like the frame loop (bench/run-find-in-files.sh).
scrivlet_bench(bench_find_in_files
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FindInFilesBench.cpp
    DEPS scrivlet_search)

# The find bar's searches on a large document: find next of absent texts, replace all of a
# literal with 100,000 matches and its undo (bench/run-search.sh).
scrivlet_bench(find_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FindBench.cpp DEPS scrivlet_search)
