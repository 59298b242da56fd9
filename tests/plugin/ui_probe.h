/* What the C host-contract test can see of the plug-in's windows: it runs in the same process and over
   the same Qt libraries as the plug-in, so it finds the windows the plug-in made. C linkage. */
#ifndef EST03_TESTS_UI_PROBE_H
#define EST03_TESTS_UI_PROBE_H

#ifdef __cplusplus
extern "C" {
#endif

/* The next modal window that comes up is recorded and closed (a message box with its first button). */
void probe_close_next_modal(void);
/* 1 when a modal window came up since the last probe_close_next_modal. */
int probe_modal_seen(void);
/* Its caption, its object name and (for a message box or the error window) its text, UTF-8. */
const char* probe_modal_title(void);
const char* probe_modal_name(void);
const char* probe_modal_text(void);
/* The stock report screens that are shown now. */
int probe_visible_report_screens(void);
/* 1 while a Qt application object exists. */
int probe_application_exists(void);

#ifdef __cplusplus
}
#endif

#endif
