/* Usage: windowclose WINDOW — asks the X window WINDOW (a decimal id, as xdotool prints it) to close
 * the way a window manager's close button does: a WM_DELETE_WINDOW message, which the program may
 * answer with a question. Exit code 1 when the display or the window cannot be reached. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: windowclose WINDOW\n");
        return 2;
    }
    char* end = NULL;
    const unsigned long window = strtoul(argv[1], &end, 10);
    if (!end || *end != '\0' || window == 0) {
        fprintf(stderr, "windowclose: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "windowclose: no display\n");
        return 1;
    }
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, (Window)window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (!sent) {
        fprintf(stderr, "windowclose: the message could not be sent\n");
        return 1;
    }
    return 0;
}
