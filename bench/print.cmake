# Printing a 10,000-line source file through the document's Print command (layout, PDF pages and
# the hand-over to the print server or a file).
scrivlet_bench(bench_print SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PrintBench.cpp DEPS scrivlet_auxiliary)
