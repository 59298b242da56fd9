// The plug-in's only door for hosts: three functions with C linkage and the platform's C calling
// convention. No C++ exception ever leaves them.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define EST03_EXPORT __attribute__((visibility("default")))

// Attaches the library to the host's session. `handle` is the host's open sqlite3* connection to the host
// database (never closed by the library); the other two arguments are ignored.
EST03_EXPORT void DBSync(void* ignorado1, void* handle, void* ignorado3);
// Opens the stock report screen: modal (non-zero) blocks until the user closes it; zero returns at once.
EST03_EXPORT void Ex_F_REstoqueGeral(void* ignorado, unsigned char modal);
// Releases the library's shared objects; the host unloads the library afterwards.
EST03_EXPORT void LibExit(void);

#ifdef __cplusplus
}
#endif
