scrivlet_bench(bench_gui_layout SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GuiLayoutBench.cpp DEPS scrivlet_gui)
scrivlet_bench(bench_gui_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GuiRenderBench.cpp DEPS scrivlet_gui)
target_compile_definitions(bench_gui_render PRIVATE SCRIVLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
