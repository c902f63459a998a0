#include "window/HeldKeys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
// The XKB header names a field "explicit", a keyword of C++; it is not used here.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit

namespace window {

// X repeats a held key as release-press pairs unless the client sets the XKB per-client flag
// "detectable auto-repeat" on its connection; the flag then lasts as long as the connection.
// The server handles the requests in order, so every key event after them follows the flag; their
// answers are not awaited, which would cost a round trip before the window shows.
void reportHeldKeysAsRepeatedPresses()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return;
    // Announcing the version again is harmless; the toolkit has done it on this connection too.
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const auto version = xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
    const auto flags = xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0);
    // A refusal comes back as an answer or an error; both are dropped unread.
    xcb_discard_reply(connection, version.sequence);
    xcb_discard_reply(connection, flags.sequence);
    xcb_flush(connection);
}

} // namespace window
