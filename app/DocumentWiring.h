#pragma once

// Connects the document model to the subsystems built above it: the file update watcher, the
// syntax registry, the clipboard, the progress box of long loads, the printer and the view showing
// a document (its scroll margin, page and focus). Settings reach documents through g_app by
// default. Called once during start-up, after those exist.
void InstallDocumentWiring();
