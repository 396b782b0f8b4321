# Drawing the settings view with 300 rows.
scrivlet_bench(bench_settings_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsViewBench.cpp
               DEPS scrivlet_auxiliary)
target_compile_definitions(bench_settings_view PRIVATE SCRIVLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
