#include "window/TaskbarHint.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace window {

namespace {

// Asks for all the names at once and then waits: one round trip to the server, not one per name.
template <size_t Count>
std::array<xcb_atom_t, Count> internAtoms(xcb_connection_t* connection, const std::array<const char*, Count>& names)
{
    std::array<xcb_intern_atom_cookie_t, Count> cookies{};
    for (size_t i = 0; i < Count; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, Count> atoms{};
    for (size_t i = 0; i < Count; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atoms;
}

} // namespace

// A tool-window type would also keep the window out of the taskbar, but some window managers then
// report its first position wrongly; an ordinary window with these states is placed truly. The
// window is not shown, so only the toolkit writes this property besides: it reads it when it maps
// the window and adds its own states (staying on top), so these two are all that is written here.
void leaveOutOfTaskbar(QWidget& window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return; // another platform of the toolkit (offscreen, Wayland) has no taskbar hint
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto [property, skipTaskbar, skipPager] = internAtoms<3>(
        connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    if (property == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> states;
    for (const xcb_atom_t state : {skipTaskbar, skipPager}) {
        if (state != XCB_ATOM_NONE)
            states.push_back(state);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}
} // namespace window
