// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/frameextents.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace quillary {
namespace {

// A window manager answers within a few milliseconds; a start must not hang
// on one that never does.
constexpr std::chrono::milliseconds kAnswerTimeout{500};
// The pause between two looks at the property; at most about 250 fit into the timeout.
constexpr std::chrono::milliseconds kPollInterval{2};

// xcb replies are allocated with malloc, so they go back through free, not delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// Waits for the server's reply, one round trip per call. The 0 lets the server create a name it
// does not know yet, so NONE comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads up to `longs` 32-bit units and leaves the property in place. A missing property or one of
// another type still yields a reply, only with no value, so callers must check format and length
// and not just for null.
ReplyPtr<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                            xcb_atom_t type, uint32_t longs)
{
    return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr));
}

bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t feature)
{
    // 4096 units are 16 KiB; a feature listed beyond them counts as unsupported.
    const auto supported = property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!supported || supported->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == feature)
            return true;
    }
    return false;
}

// Left, right, top, bottom, as _NET_FRAME_EXTENTS holds them.
std::optional<QMargins> frameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    const auto reply = property(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two change places: extents 1, 2, 30,
    // 4 become left 1, top 30, right 2, bottom 4.
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

} // namespace

// Makes sure the request is supported, clears the old answer, sends the message and then polls,
// blocking the calling thread for up to about half a second.
std::optional<QMargins> requestFrameExtents(const QWidget &window)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform may offer the interface without a connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    // Tested before winId(), which would otherwise create the native window as a side effect.
    if (!connection || !window.windowHandle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Asked for its root field: the window manager's feature list is read from that window and the
    // message is sent to it.
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!geometry || !windowManagerSupports(connection, geometry->root, request))
        return std::nullopt;

    // An old answer must not pass for the new one.
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    // The server handles one connection's requests in order, so the property is gone before the
    // message goes out.
    xcb_delete_property(connection, id, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Sent to the root window with the substructure masks, which is how a client message reaches
    // the window manager.
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);

    // The answer is a property of the window; Qt reads the connection's
    // events itself, so ask for the property until it is there.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    do {
        if (const std::optional<QMargins> answer = frameExtents(connection, id, extents)) {
            // The extents are in device pixels: with a ratio of 2, a top of 60 becomes 30.
            const qreal ratio = window.devicePixelRatioF();
            return QMargins(qRound(answer->left() / ratio), qRound(answer->top() / ratio),
                            qRound(answer->right() / ratio), qRound(answer->bottom() / ratio));
        }
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

} // namespace quillary
