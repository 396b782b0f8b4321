# The document view drawing a full 1920x1080 window of a large C-coloured file.
scrivlet_bench(bench_docview SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocViewBench.cpp DEPS scrivlet_views)
target_compile_definitions(bench_docview PRIVATE SCRIVLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The document manager with 1,000 small files: reopening, switching, drawing the list.
scrivlet_bench(bench_docmanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocManagerBench.cpp DEPS scrivlet_views)
target_compile_definitions(bench_docmanager PRIVATE SCRIVLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# A large UTF-8 document: opening it beside its 8-bit twin, and a full-window render of it.
scrivlet_bench(bench_utf8 SOURCES ${CMAKE_CURRENT_LIST_DIR}/Utf8Bench.cpp DEPS scrivlet_views)
target_compile_definitions(bench_utf8 PRIVATE SCRIVLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
