scrivlet_bench(bench_platform_text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlatformTextBench.cpp DEPS scrivlet_platform)
target_compile_definitions(bench_platform_text PRIVATE SCRIVLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
scrivlet_bench(bench_platform_flip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlatformFlipBench.cpp DEPS scrivlet_platform)
