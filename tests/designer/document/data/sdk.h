/* A stand-in for the board's Vesk graphics library header: the types,
   constants and calls that exported window files use. The matching
   vesk_stub.c logs every call, so a test can compare what a generated
   window does with the design it came from. */
#ifndef SDK_H
#define SDK_H

#include <stddef.h>

typedef int BOOL;
/* A caller can pass any int as a BOOL; the stub logs these flags with %d, so TRUE shows as 1 and
   FALSE as 0 in the log. */
#define TRUE 1
#define FALSE 0

/* Windows and the objects placed on them share one plain int type, so the compiler cannot catch
   swapped arguments; the logged numbers are what shows such a mix-up. */
typedef int VESK_HANDLE;
typedef struct SURFACE {
  int id;
} SURFACE;

/* Red goes into the lowest byte, so MAKE_COLORREF(255, 0, 0) is 0x0000ff and MAKE_COLORREF(10, 20,
   30) is 0x1e140a. Each component must be 0 to 255, because a larger one spills into its
   neighbour's bits. */
#define MAKE_COLORREF(r, g, b) \
  ((unsigned int)(r) | ((unsigned int)(g) << 8) | ((unsigned int)(b) << 16))

enum { CHECK_STYLE_CHECKBUTTON = 1, CHECK_STYLE_RADIOBUTTON = 2 };
enum { TICK_NONE = 0, TICK_TOPLEFT = 1, TICK_BOTTOMRIGHT = 2, TICK_BOTH = 3 };
enum { PGBAR_STYLE_NOMAL = 0, PGBAR_STYLE_DIV = 1 };

/* The creating call reads all eight fields through a pointer, so the caller has to set each of
   them first. */
typedef struct {
  int needle_x, needle_y, needle_len, needle_thick;
  int min_value, max_value, min_angle, max_angle;
} VESK_CIRCLE_GAUGE_INFO;

/* The image may be NULL for a gauge without a picture; the stub then logs it as surface 0. */
typedef struct {
  int min_value, max_value, tick_size, tick_step, major_tick_step;
  BOOL vertical;
  SURFACE* image;
} VESK_BAR_GAUGE_INFO;

SURFACE* loadbmpp(void* data);
SURFACE* loadjpgp(void* data);
/* Of the four loaders only this one is told how many bytes the data has. */
SURFACE* loadpngp(void* data, unsigned int length);
SURFACE* loadtgap(void* data);

VESK_HANDLE vesk_create_window(const char* name);
void vesk_window_add_object(VESK_HANDLE window, VESK_HANDLE object);

VESK_HANDLE vesk_create_button(int x, int y, int w, int h, const char* text);
VESK_HANDLE vesk_create_image_button(SURFACE* normal, SURFACE* pressed, int x, int y, int w,
                                     int h);
VESK_HANDLE vesk_create_toggle_image(SURFACE* off, SURFACE* on, int x, int y, int w, int h);
VESK_HANDLE vesk_create_checkbutton(int x, int y, int w, int h, const char* text, int style);
VESK_HANDLE vesk_create_listbox(int x, int y, int w, int h, BOOL flag);
void vesk_listbox_additem(VESK_HANDLE list, const char* text);
void vesk_listbox_set_textcolor(VESK_HANDLE list, unsigned int color);
void vesk_listbox_set_bgcolor(VESK_HANDLE list, unsigned int color);
VESK_HANDLE vesk_create_label(int x, int y, int w, int h, const char* text);
void vesk_label_set_color(VESK_HANDLE label, unsigned int color);
VESK_HANDLE vesk_create_slider(int x, int y, int w, int h, int tick_count, int tick_type,
                               BOOL vertical);
void vesk_slider_set_tickcolor(VESK_HANDLE slider, unsigned int color);
VESK_HANDLE vesk_create_scrollbar(int x, int y, int w, int h, int total, int view,
                                  BOOL vertical);
VESK_HANDLE vesk_create_progressbar(int x, int y, int w, int h, const char* text, int style,
                                    BOOL vertical);
void vesk_progressbar_set_textcolor(VESK_HANDLE bar, unsigned int color);
void vesk_progressbar_set_barcolor(VESK_HANDLE bar, unsigned int color);
VESK_HANDLE vesk_create_circle_gauge(SURFACE* image, int x, int y, VESK_CIRCLE_GAUGE_INFO* info);
VESK_HANDLE vesk_create_bar_gauge(int x, int y, int w, int h, VESK_BAR_GAUGE_INFO* info);
VESK_HANDLE vesk_create_picture(SURFACE* image, int x, int y, int w, int h);

#endif
