#pragma once

// Puts a thin layer in front of SQLite's default file system (VFS), once per
// process, for every connection opened afterwards. A write-ahead-logged
// database keeps its index in a memory-mapped "-shm" file, which SQLite grows
// by writing one byte per 4 KiB page: on a file system with smaller blocks
// the rest of each page stays a hole, and when the disk is full, filling a
// hole through the mapping kills the process with a bus error. The layer
// allocates every mapped region on disk first; when there is no room for it,
// the call fails as a full disk does (SQLITE_FULL) and the user is told.
void guardSharedMemory();
