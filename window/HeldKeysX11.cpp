#include "window/HeldKeys.h"

#include <QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>
// The XKB header names a field "explicit", a keyword of C++; it is not used here.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit

namespace window {

// X repeats a held key as release-press pairs unless the client sets the XKB per-client flag
// "detectable auto-repeat" on its connection; the flag then lasts as long as the connection.
bool reportHeldKeysAsRepeatedPresses()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return false;
    // Announcing the version again is harmless; the toolkit has done it on this connection too.
    xcb_xkb_use_extension_reply_t* version = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = version && version->supported;
    std::free(version);
    if (!supported)
        return false;
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t* flags = xcb_xkb_per_client_flags_reply(
        connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr);
    const bool granted = flags && (flags->value & flag) != 0;
    std::free(flags);
    return granted;
}

} // namespace window
