/*
 * Reads the X server's present input state through Xlib and XKB: which keys and pointer buttons
 * are down, and the keysyms of each keycode.
 */
#include "X11TestDesk.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace desk {

bool anythingHeld(_XDisplay* display) {
    char keys[32];
    // Each of the 32 bytes holds one bit per keycode, so any nonzero byte means some key is down.
    XQueryKeymap(display, keys);
    for (char byte : keys) {
        if (byte != 0)
            return true;
    }
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &x, &y, &mask);
    return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

std::vector<std::vector<unsigned long>> keyboardMap(Display* display) {
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask | XkbKeyTypesMask, XkbUseCoreKbd);
    std::vector<std::vector<unsigned long>> map;
    // Index 0 of the result is min_key_code, not keycode 0.
    for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
        const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
        map.emplace_back(syms, syms + XkbKeyNumSyms(xkb, keycode));
    }
    XkbFreeKeyboard(xkb, 0, True);
    return map;
}

} // namespace desk
