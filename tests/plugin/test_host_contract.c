/* The contract a host relies on, checked the way a host written in C meets the plug-in: load it with
   dlopen, hand it an sqlite3 connection opened with plain SQLite and session rows, call the three
   exports in their order and look at what they did. Usage: test_host_contract LIBRARY HOST_DATABASE */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <elf.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "ui_probe.h"

typedef void (*DBSyncFn)(void*, void*, void*);
typedef void (*ExFn)(void*, unsigned char);
typedef void (*LibExitFn)(void);

static int failures = 0;

#define CHECK(cond, ...)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            ++failures;                                                                                      \
            fprintf(stderr, "FAILED line %d: %s: ", __LINE__, #cond);                                        \
            fprintf(stderr, __VA_ARGS__);                                                                    \
            fputc('\n', stderr);                                                                             \
        }                                                                                                    \
    } while (0)

static void* library;
static DBSyncFn DBSync;
static ExFn Ex_F_REstoqueGeral;
static LibExitFn LibExit;

static void load(const char* path) {
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        exit(1);
    }
    /* The form POSIX gives for turning dlsym's object pointer into a function pointer. */
    *(void**)(&DBSync) = dlsym(library, "DBSync");
    *(void**)(&Ex_F_REstoqueGeral) = dlsym(library, "Ex_F_REstoqueGeral");
    *(void**)(&LibExit) = dlsym(library, "LibExit");
    if (!DBSync || !Ex_F_REstoqueGeral || !LibExit) {
        fprintf(stderr, "an export is missing\n");
        exit(1);
    }
}

/* The names of the symbols the library defines in its dynamic symbol table, one per line. */
static void definedDynamicSymbols(const char* path, char* out, size_t size) {
    out[0] = '\0';
    FILE* f = fopen(path, "rb");
    if (!f)
        return;
    fseek(f, 0, SEEK_END);
    long length = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* image = malloc((size_t)length);
    if (fread(image, 1, (size_t)length, f) != (size_t)length) {
        fclose(f);
        free(image);
        return;
    }
    fclose(f);
    const Elf64_Ehdr* header = (const Elf64_Ehdr*)image;
    const Elf64_Shdr* sections = (const Elf64_Shdr*)(image + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Sym* symbols = (const Elf64_Sym*)(image + sections[i].sh_offset);
        const char* names = (const char*)(image + sections[sections[i].sh_link].sh_offset);
        size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (size_t s = 0; s < count; ++s) {
            int binding = ELF64_ST_BIND(symbols[s].st_info);
            if (symbols[s].st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            strncat(out, names + symbols[s].st_name, size - strlen(out) - 2);
            strcat(out, "\n");
        }
    }
    free(image);
}

static sqlite3* db;

static void exec(const char* sql) {
    char* error = NULL;
    if (sqlite3_exec(db, sql, NULL, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", sql, error);
        exit(1);
    }
}

static long long scalar(const char* sql) {
    sqlite3_stmt* stmt = NULL;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, NULL) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

/* The server's clock: the local one (whole seconds, as SYSDATE) shifted by `shiftSeconds`. */
static double shiftSeconds;
static double localDayCount(void) {
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    return (double)timegm(&local) / 86400.0 + 25569.0; /* 1970-01-01 is day 25569 */
}
static void serverSysdate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    (void)argc;
    (void)argv;
    sqlite3_result_double(context, localDayCount() + shiftSeconds / 86400.0);
}
static void shiftServerClock(double seconds) {
    shiftSeconds = seconds;
    sqlite3_create_function(db, "ORA_SYSDATE", 0, SQLITE_UTF8, NULL, serverSysdate, NULL, NULL);
}

/* Starts right after a second begins, so that the server's and the library's clock read the same second. */
static void atTheStartOfASecond(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    usleep((useconds_t)(1000000 - tv.tv_usec + 20000));
}

static const char* const kAviso = "Data/hora do servidor \xc3\xa9 muito diferente do computador local.";

/* One modal call with the server clock `shift` seconds off: 1 when the expected window came up (the
   screen, or the warning titled `expectWarningTitle`), the probe closing it. */
static int modalAttempt(double shift, int expectScreen, const char* expectWarningTitle) {
    shiftServerClock(shift);
    probe_close_next_modal();
    atTheStartOfASecond();
    Ex_F_REstoqueGeral(NULL, 1);
    if (probe_visible_report_screens() != 0) {
        fprintf(stderr, "a modal screen outlived its call\n");
        return 0;
    }
    if (!probe_modal_seen())
        return 0;
    if (expectScreen)
        return strcmp(probe_modal_name(), "F_REstoqueGeral") == 0;
    return strcmp(probe_modal_text(), kAviso) == 0 && strcmp(probe_modal_title(), expectWarningTitle) == 0;
}

/* The two clocks are read one after the other; on a loaded machine a second may begin between the reads
   and move the edge by one second. A faulty comparison fails every attempt; that race fails one. */
static void modalCall(double shift, int expectScreen, const char* expectWarningTitle) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (modalAttempt(shift, expectScreen, expectWarningTitle))
            return;
    CHECK(0, "shift %.0f s: expected %s, got '%s' / '%s'", shift, expectScreen ? "the screen" : "the warning",
          probe_modal_title(), probe_modal_text());
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIBRARY HOST_DATABASE\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];

    char symbols[4096];
    definedDynamicSymbols(path, symbols, sizeof symbols);
    /* Exactly the three exports, in whatever order the linker wrote them. */
    CHECK(strstr(symbols, "DBSync\n") && strstr(symbols, "Ex_F_REstoqueGeral\n") &&
              strstr(symbols, "LibExit\n") &&
              strlen(symbols) == strlen("DBSync\nEx_F_REstoqueGeral\nLibExit\n"),
          "defined dynamic symbols:\n%s", symbols);

    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    exec("DELETE FROM \"KARVO.KARVO_SESSION\"");

    /* LibExit right after loading, without DBSync: the shared objects go, the database is not touched. */
    exec("INSERT INTO \"KARVO.KARVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
    load(path);
    CHECK(probe_application_exists(), "the start-up block made no application object");
    LibExit();
    CHECK(!probe_application_exists(), "LibExit left the application object it made");
    CHECK(scalar("SELECT COUNT(*) FROM \"KARVO.KARVO_SESSION\"") == 1, "LibExit touched the session rows");
    dlclose(library);

    /* Loaded again: DBSync reads and deletes the host's rows (only those with the prefix in upper case). */
    load(path);
    exec("DELETE FROM \"KARVO.KARVO_SESSION\"");
    exec("INSERT INTO \"KARVO.KARVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES"
         " ('*BDE*LANGUAGE', '2', 1), ('*BDE*DEFAULT COMPANY', '12', 2), ('*bde*LANGUAGE', '3', 0)");
    DBSync(NULL, db, NULL);
    CHECK(scalar("SELECT COUNT(*) FROM \"KARVO.KARVO_SESSION\" WHERE NAME GLOB '[*]BDE[*]*'") == 0,
          "session rows left after DBSync");
    CHECK(scalar("SELECT COUNT(*) FROM \"KARVO.KARVO_SESSION\"") == 1, "the lower-case row was consumed");

    /* The clock check is strict: three hours either way open the screen, one second more is refused with
       the warning, titled in the host's language (2, Spanish). */
    modalCall(3 * 3600.0, 1, NULL);
    modalCall(-3 * 3600.0, 1, NULL);
    modalCall(3 * 3600.0 + 1, 0, "Advertencia");
    modalCall(-3 * 3600.0 - 1, 0, "Advertencia");

    /* Non-modal calls return at once without a clock check, each with a screen of its own. */
    shiftServerClock(10 * 3600.0);
    Ex_F_REstoqueGeral(NULL, 0);
    Ex_F_REstoqueGeral(NULL, 0);
    CHECK(probe_visible_report_screens() == 2, "%d report screens shown", probe_visible_report_screens());

    /* A database that is no host database: DBSync's failure reaches the error window, not the host, in
       one message that names what is missing; the report asked for then says the same, once. */
    sqlite3* bare = NULL;
    sqlite3_open(":memory:", &bare);
    const char* notHost = "not a host database: missing KARVO.KARVO_SESSION, KARVO.PKG_KARVO.GET_EMPRESA, "
                          "KARVO.PKG_KARVO.SET_EMPRESA";
    probe_close_next_modal();
    DBSync(NULL, bare, NULL);
    CHECK(probe_modal_seen() && strcmp(probe_modal_name(), "F_Erro") == 0,
          "DBSync's failure was not shown: '%s'", probe_modal_name());
    CHECK(strcmp(probe_modal_text(), notHost) == 0, "DBSync said '%s'", probe_modal_text());
    probe_close_next_modal();
    Ex_F_REstoqueGeral(NULL, 1);
    CHECK(probe_modal_seen() && strcmp(probe_modal_name(), "F_Erro") == 0 &&
              strcmp(probe_modal_text(), notHost) == 0,
          "the report on it showed '%s': '%s'", probe_modal_name(), probe_modal_text());
    CHECK(probe_visible_report_screens() == 2, "a report screen opened on it");

    LibExit();
    CHECK(!probe_application_exists(), "LibExit left the application object it made");
    dlclose(library);
    CHECK(sqlite3_close(bare) == SQLITE_OK, "the bare connection cannot be closed");
    for (sqlite3_stmt* left = sqlite3_next_stmt(db, NULL); left; left = sqlite3_next_stmt(db, left))
        fprintf(stderr, "statement left on the host's connection: %s\n", sqlite3_sql(left));
    CHECK(sqlite3_close(db) == SQLITE_OK, "the host's connection cannot be closed: %s", sqlite3_errmsg(db));

    if (failures)
        fprintf(stderr, "%d check(s) failed\n", failures);
    else
        printf("host contract kept\n");
    return failures ? 1 : 0;
}
