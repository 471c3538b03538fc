/*
 * Adds two states to the window's _NET_WM_STATE list over Qt's own X connection: the present list
 * is read, the missing atoms are appended and the whole list is written back. Reading and atom
 * lookups wait for the server, the write does not. On another platform than xcb, or built without
 * XCB, the call does nothing.
 */
#include "app/PanelWindowHints.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef CELLARIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands out replies allocated with malloc, and the caller has to free them.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The 0 lets the server create an unknown name, so XCB_ATOM_NONE comes back only when the request
// fails.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<xcb_atom_t> stateAtoms(xcb_connection_t* connection, xcb_window_t window,
                             xcb_atom_t property) {
    QList<xcb_atom_t> atoms;
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    // A window without the property answers with format 0 and no type, which gives an empty list
    // here.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return atoms;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        atoms.append(values[i]);
    return atoms;
}

} // namespace
#endif

void PanelWindowHints::keepOffTaskbar(QWindow& window) {
#ifdef CELLARIX_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // The states go on the window before it is mapped; Qt merges its own with the ones it
    // finds there.
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t property = atom(connection, "_NET_WM_STATE");
    QList<xcb_atom_t> atoms = stateAtoms(connection, id, property);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t state = atom(connection, name);
        // The call is repeated before every show, so a state that is still there must not be added
        // twice.
        if (state != XCB_ATOM_NONE && !atoms.contains(state))
            atoms.append(state);
    }
    // Replace mode drops whatever is not in the list, hence the states read above go back with the
    // new ones. The length counts 32-bit items, not bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.constData());
    xcb_flush(connection);
#else
    Q_UNUSED(window)
#endif
}
