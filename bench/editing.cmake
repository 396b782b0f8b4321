# The editing commands on a large file: editing_bench (caret moves and typing in the middle).
scrivlet_bench(editing_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/EditingBench.cpp DEPS scrivlet_document)
