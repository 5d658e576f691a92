/* Logging stand-in for the board's Vesk graphics library: every call
   writes one line to the log that stub_open_log names. Handles count up
   from 1; surfaces are numbered from 1 in the order they are loaded. */
#include <stdio.h>
#include <stdlib.h>

#include "sdk.h"

/* These two are not in sdk.h, so a driver that calls them needs its own declarations. The log has
   to be open before the first library call. */
void stub_open_log(const char* path);
void stub_close_log(void);

static FILE* log_file;
/* Windows and objects draw from this one counter, so a handle in the log names exactly one thing.
   Closing and reopening the log does not restart it. */
static VESK_HANDLE next_handle = 1;
/* Static storage keeps each SURFACE pointer valid until the program ends, and callers have nothing
   to free. */
static SURFACE surfaces[64];
static int surface_count;

void stub_open_log(const char* path) {
  /* Binary mode keeps "\n" as a single byte on any platform, so logs compare alike everywhere. An
     existing log is overwritten. */
  log_file = fopen(path, "wb");
  if (log_file == NULL) exit(2);
}

void stub_close_log(void) {
  /* The check and the reset below allow closing twice, or closing without an open log. */
  if (log_file != NULL) fclose(log_file);
  log_file = NULL;
}

/* Loaded surfaces are numbered from 1, so 0 in the log can only mean that NULL was passed. */
static int id(const SURFACE* s) { return s == NULL ? 0 : s->id; }

static SURFACE* load(const char* loader, void* data, long length) {
  SURFACE* s;
  /* A 65th load ends the program with its own status, distinct from the 2 used when the log cannot
     be opened. */
  if (surface_count == 64) exit(3);
  /* The slot index is the old count and the number is the new one: the first load takes slot 0 and
     becomes surface 1. */
  s = &surfaces[surface_count++];
  s->id = surface_count;
  /* The first data byte tells pictures apart, so data must hold at least one byte. An 11-byte PNG
     starting with byte 1 and loaded first gives "loadpngp(01,11) -> surface 1". */
  fprintf(log_file, "%s(%02x,%ld) -> surface %d\n", loader, *(unsigned char*)data, length, s->id);
  return s;
}

/* A length of -1 in the log marks a loader that receives no length. */
SURFACE* loadbmpp(void* data) { return load("loadbmpp", data, -1); }
SURFACE* loadjpgp(void* data) { return load("loadjpgp", data, -1); }
SURFACE* loadpngp(void* data, unsigned int length) { return load("loadpngp", data, (long)length); }
SURFACE* loadtgap(void* data) { return load("loadtgap", data, -1); }

/* Ends the line that a create function has begun without a line break, so it must be called right
   after that print and exactly once. A first window named Main gives "window [Main] -> 1". */
static VESK_HANDLE made(void) {
  fprintf(log_file, " -> %d\n", next_handle);
  return next_handle++;
}

VESK_HANDLE vesk_create_window(const char* name) {
  fprintf(log_file, "window [%s]", name);
  return made();
}

void vesk_window_add_object(VESK_HANDLE window, VESK_HANDLE object) {
  /* The order is turned round from the parameters: adding object 2 to window 1 logs "add 2 to 1". */
  fprintf(log_file, "add %d to %d\n", object, window);
}

VESK_HANDLE vesk_create_button(int x, int y, int w, int h, const char* text) {
  fprintf(log_file, "button %d %d %d %d [%s]", x, y, w, h, text);
  return made();
}

VESK_HANDLE vesk_create_image_button(SURFACE* normal, SURFACE* pressed, int x, int y, int w,
                                     int h) {
  fprintf(log_file, "image button surfaces %d %d at %d %d %d %d", id(normal), id(pressed), x, y,
          w, h);
  return made();
}

VESK_HANDLE vesk_create_toggle_image(SURFACE* off, SURFACE* on, int x, int y, int w, int h) {
  fprintf(log_file, "toggle surfaces %d %d at %d %d %d %d", id(off), id(on), x, y, w, h);
  return made();
}

VESK_HANDLE vesk_create_checkbutton(int x, int y, int w, int h, const char* text, int style) {
  fprintf(log_file, "check %d %d %d %d [%s] style %d", x, y, w, h, text, style);
  return made();
}

VESK_HANDLE vesk_create_listbox(int x, int y, int w, int h, BOOL flag) {
  fprintf(log_file, "listbox %d %d %d %d flag %d", x, y, w, h, flag);
  return made();
}

void vesk_listbox_additem(VESK_HANDLE list, const char* text) {
  fprintf(log_file, "item of %d [%s]\n", list, text);
}

void vesk_listbox_set_textcolor(VESK_HANDLE list, unsigned int color) {
  /* Six hex digits show blue first and red last, so pure red appears as 0000ff. */
  fprintf(log_file, "list text colour of %d %06x\n", list, color);
}

void vesk_listbox_set_bgcolor(VESK_HANDLE list, unsigned int color) {
  fprintf(log_file, "list background of %d %06x\n", list, color);
}

VESK_HANDLE vesk_create_label(int x, int y, int w, int h, const char* text) {
  fprintf(log_file, "label %d %d %d %d [%s]", x, y, w, h, text);
  return made();
}

void vesk_label_set_color(VESK_HANDLE label, unsigned int color) {
  fprintf(log_file, "label colour of %d %06x\n", label, color);
}

VESK_HANDLE vesk_create_slider(int x, int y, int w, int h, int tick_count, int tick_type,
                               BOOL vertical) {
  fprintf(log_file, "slider %d %d %d %d ticks %d type %d vertical %d", x, y, w, h, tick_count,
          tick_type, vertical);
  return made();
}

void vesk_slider_set_tickcolor(VESK_HANDLE slider, unsigned int color) {
  fprintf(log_file, "tick colour of %d %06x\n", slider, color);
}

VESK_HANDLE vesk_create_scrollbar(int x, int y, int w, int h, int total, int view,
                                  BOOL vertical) {
  fprintf(log_file, "scrollbar %d %d %d %d total %d view %d vertical %d", x, y, w, h, total, view,
          vertical);
  return made();
}

VESK_HANDLE vesk_create_progressbar(int x, int y, int w, int h, const char* text, int style,
                                    BOOL vertical) {
  fprintf(log_file, "progress %d %d %d %d [%s] style %d vertical %d", x, y, w, h, text, style,
          vertical);
  return made();
}

void vesk_progressbar_set_textcolor(VESK_HANDLE bar, unsigned int color) {
  fprintf(log_file, "progress text colour of %d %06x\n", bar, color);
}

void vesk_progressbar_set_barcolor(VESK_HANDLE bar, unsigned int color) {
  fprintf(log_file, "progress bar colour of %d %06x\n", bar, color);
}

VESK_HANDLE vesk_create_circle_gauge(SURFACE* image, int x, int y, VESK_CIRCLE_GAUGE_INFO* info) {
  /* The fields are copied into the log during the call and the pointer is not kept, so a caller
     may reuse or drop its struct afterwards. */
  fprintf(log_file, "circle gauge surface %d at %d %d needle %d %d %d %d range %d %d angles %d %d",
          id(image), x, y, info->needle_x, info->needle_y, info->needle_len, info->needle_thick,
          info->min_value, info->max_value, info->min_angle, info->max_angle);
  return made();
}

VESK_HANDLE vesk_create_bar_gauge(int x, int y, int w, int h, VESK_BAR_GAUGE_INFO* info) {
  fprintf(log_file, "bar gauge %d %d %d %d range %d %d ticks %d %d %d vertical %d surface %d", x,
          y, w, h, info->min_value, info->max_value, info->tick_size, info->tick_step,
          info->major_tick_step, info->vertical, id(info->image));
  return made();
}

VESK_HANDLE vesk_create_picture(SURFACE* image, int x, int y, int w, int h) {
  fprintf(log_file, "picture surface %d at %d %d %d %d", id(image), x, y, w, h);
  return made();
}
