#pragma once

// Connects the document model to the subsystems built above it: the file update watcher, the
// syntax registry, the clipboard and the progress box of long loads (settings reach documents
// through g_app by default). Called once during start-up, after those exist.
void InstallDocumentWiring();
