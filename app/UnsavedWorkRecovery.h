#pragma once

class DocViewManager;

// Unsaved work survives a crash, a kill and a logout: every modified document has a recovery
// snapshot in this run's own locked set of "recovery/" in the per-user folder, written off the
// main thread a few seconds ("RecoverySnapshotDelay") after it changes and removed when it is
// saved or closed. The next start reopens what an editor that is gone left behind.

// Start-up, after the previous run's files and the command line's file are open: makes and locks
// this run's set, then reopens, as modified documents, the snapshots of every editor that is gone,
// naming them in the status bar. A snapshot that is cut short or damaged is set aside and named
// instead.
void RecoverUnsavedWork(DocViewManager& manager);

// Every frame: hands the changed documents over when their snapshots are due, asks for a frame at
// the next due time, and shows a snapshot that could not be written in the status bar.
void KeepRecoverySnapshots();

// Shutdown, while the documents still exist. Keeping (a termination signal, a hot exit), every
// modified document's snapshot is brought up to date and left for the next start, which is told
// about a hot exit; otherwise the user has decided about every document, and this run's set goes.
void EndRecovery(bool keep, bool hotExit);
