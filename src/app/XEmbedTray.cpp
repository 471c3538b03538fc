/*
 * Keeps the window that owns the tray selection in m_owner and signals when it changes. The
 * constructor looks up the root window and the atoms, subscribes to events and reads the owner
 * once; later nativeEventFilter() decides when to read again. Events are only triggers, as the
 * owner itself is taken from the server's answer in readOwner(). Without an X11 connection no
 * filter is installed and the owner stays 0.
 */
#include "app/XEmbedTray.h"

#include <QGuiApplication>

#ifdef CELLARIX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t* connectionOf(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds StructureNotify to what this client already selects on `window` (Qt's own selection on
// the root window must stay).
void selectStructureNotify(xcb_connection_t* connection, xcb_window_t window) {
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    // No reply comes for a window that is already gone.
    if (!attributes)
        return;
    // Setting the mask replaces this client's old one, so the new bit is ORed into it.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

XEmbedTray::XEmbedTray(QObject* parent) : QObject(parent) {
    // nativeInterface() gives null when Qt runs on another platform than X11.
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    m_connection = connection;
    // The first screen's tray: the one a panel on the default display serves.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    m_selection = internAtom(connection, "_NET_SYSTEM_TRAY_S0");
    m_manager = internAtom(connection, "MANAGER");
    // Managers send their MANAGER message to the root window's StructureNotify listeners.
    // Selecting it before readOwner() leaves no gap: a manager that arrives after the read is
    // announced by an event.
    selectStructureNotify(connection, m_root);
    QCoreApplication::instance()->installNativeEventFilter(this);
    readOwner();
}

XEmbedTray::~XEmbedTray() {
    // The filter was installed only if a connection was found, and the application may have ended
    // before this object.
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XEmbedTray::readOwner() {
    xcb_connection_t* connection = connectionOf(m_connection);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_selection),
                                      nullptr),
        &std::free);
    const uint32_t owner = reply ? reply->owner : uint32_t(XCB_WINDOW_NONE);
    // The owner's DestroyNotify reaches this client only with this selection. Repeating it for the
    // same owner changes nothing.
    if (owner != XCB_WINDOW_NONE)
        selectStructureNotify(connection, owner);
    xcb_flush(connection);
    // A direct change from one manager to another is signalled too, although present() stays true
    // throughout.
    if (owner == m_owner)
        return;
    m_owner = owner;
    Q_EMIT presentChanged();
}

bool XEmbedTray::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as MANAGER messages are: a client message,
    // 33, then arrives as 161 and would match no case unmasked.
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // MANAGER is announced for other selections as well; the second data word names the one
        // that was taken.
        if (client->window == m_root && client->type == m_manager &&
            client->data.data32[1] == m_selection)
            readOwner();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // Other windows' ends pass through here too. The owner is read again, not just cleared,
        // because a successor may already hold the selection.
        if (m_owner != 0 &&
            static_cast<const xcb_destroy_notify_event_t*>(message)->window == m_owner)
            readOwner();
        break;
    default:
        break;
    }
    // Qt handles these events too.
    return false;
}

#else

// Built without XCB, m_owner keeps its 0 and present() is false throughout.
XEmbedTray::XEmbedTray(QObject* parent) : QObject(parent) {}
XEmbedTray::~XEmbedTray() = default;
void XEmbedTray::readOwner() {}
bool XEmbedTray::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    return false;
}

#endif
