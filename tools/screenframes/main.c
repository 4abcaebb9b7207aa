/* Usage: screenframes WINDOW SECONDS — watches the X window WINDOW (a decimal id, as xdotool prints it)
 * for SECONDS and prints how its frames reached the screen: the X server reports the window's damage
 * as it carries out the drawing, and the reports that come within 2 ms of each other are one frame (a
 * repaint arrives as a burst of requests). Prints one line: the frames counted, the frames a second,
 * and the 50th, 95th and 99th percentiles and the longest of the intervals between them, in ms.
 * Exit code 1 when the display or the window cannot be watched, or no frame was seen. */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* A burst of damage reports closer than this is one frame. */
#define FRAME_GAP_MS 2.0

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double percentile(const double* sorted, size_t count, size_t percent) {
    if (count == 0) return 0;
    size_t at = count * percent / 100;
    if (at >= count) at = count - 1;
    return sorted[at];
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: screenframes WINDOW SECONDS\n");
        return 2;
    }
    char* end = NULL;
    const unsigned long window = strtoul(argv[1], &end, 10);
    if (!end || *end != '\0' || window == 0) {
        fprintf(stderr, "screenframes: not a window id: %s\n", argv[1]);
        return 2;
    }
    const double seconds = strtod(argv[2], &end);
    if (!end || *end != '\0' || seconds <= 0 || seconds > 3600) {
        fprintf(stderr, "screenframes: not a number of seconds: %s\n", argv[2]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "screenframes: no display\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        fprintf(stderr, "screenframes: the display has no damage extension\n");
        return 1;
    }
    const Damage damage = XDamageCreate(display, (Drawable)window, XDamageReportNonEmpty);
    XSync(display, False);

    size_t capacity = 4096, frames = 0;
    double* starts = malloc(capacity * sizeof *starts);
    if (!starts) return 1;
    const double until = now_ms() + seconds * 1000.0;
    double last_report = -1e9;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        const double left = until - now_ms();
        if (left <= 0) break;
        if (XPending(display) == 0 && poll(&fd, 1, (int)(left < 50 ? left + 1 : 50)) <= 0) continue;
        int reported = 0;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == event_base + XDamageNotify) reported = 1;
        }
        if (!reported) continue;
        /* Takes the damage as seen, so that the next drawing reports again. */
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
        const double at = now_ms();
        if (at - last_report > FRAME_GAP_MS) {
            if (frames == capacity) {
                capacity *= 2;
                double* grown = realloc(starts, capacity * sizeof *starts);
                if (!grown) break;
                starts = grown;
            }
            starts[frames++] = at;
        }
        last_report = at;
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    if (frames < 2) {
        fprintf(stderr, "screenframes: no frames reached the screen\n");
        free(starts);
        return 1;
    }
    const size_t intervals = frames - 1;
    double* gaps = malloc(intervals * sizeof *gaps);
    if (!gaps) return 1;
    for (size_t i = 0; i < intervals; ++i) gaps[i] = starts[i + 1] - starts[i];
    qsort(gaps, intervals, sizeof *gaps, by_value);
    printf("frames %zu fps %.1f p50_ms %.2f p95_ms %.2f p99_ms %.2f max_ms %.2f\n", frames,
           (double)intervals * 1000.0 / (starts[frames - 1] - starts[0]), percentile(gaps, intervals, 50),
           percentile(gaps, intervals, 95), percentile(gaps, intervals, 99), gaps[intervals - 1]);
    free(gaps);
    free(starts);
    return 0;
}
