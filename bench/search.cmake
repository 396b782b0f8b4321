# Find and replace in files over a large tree, driven like the frame loop (bench/run-find-in-files.sh).
scrivlet_bench(bench_find_in_files
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FindInFilesBench.cpp
    DEPS scrivlet_search)
