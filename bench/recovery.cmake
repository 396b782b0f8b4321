# Recovery snapshots of a large modified document: the main thread's cost of a snapshot, the time
# until it is on the disk, and typing while one is written.
scrivlet_bench(recovery_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RecoveryBench.cpp DEPS scrivlet_document)
