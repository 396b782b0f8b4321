scrivlet_fuzz_target(widget_history ${CMAKE_CURRENT_SOURCE_DIR}/WidgetHistoryFuzz.cpp DEPS scrivlet_core)
