# The document model on a large file: doc_roundtrip (load and save, for the runner to set beside
# vim, cp and wc -l) and doc_edit_bench (edits, undo and search in the middle of the file).
scrivlet_bench(doc_roundtrip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DocRoundtrip.cpp DEPS scrivlet_document)
scrivlet_bench(doc_edit_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DocEditBench.cpp DEPS scrivlet_document)
