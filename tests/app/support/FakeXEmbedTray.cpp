/*
 * Plays the tray manager's side of the XEmbed handshake over a raw xcb connection. The constructor
 * connects and looks up the atoms, appear() creates the window that owns the selection, and
 * dockRequests() counts the messages icons send to that window. An error left by the constructor
 * makes appear() and dockRequests() return early; m_window is nonzero from appear() until
 * disappear(). Built without xcb, the class keeps the same interface and only reports why it has
 * no tray.
 */
#include "FakeXEmbedTray.h"

#ifdef CELLARIX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The XEmbed tray's opcode for "dock this window".
constexpr std::uint32_t requestDock = 0;

// xcb hands out replies allocated with malloc that the caller must free; a null reply is left
// alone.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connectionOf(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

// The 0 tells the server to create an atom nobody has named yet, so XCB_ATOM_NONE means that the
// request itself failed.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

FakeXEmbedTray::FakeXEmbedTray(const QString& display) {
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // Stored before the error check, because xcb_connect returns an object even on failure and the
    // destructor has to release it.
    m_connection = connection;
    if (xcb_connection_has_error(connection)) {
        m_error = QStringLiteral("cannot connect to the X server %1").arg(display);
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    m_root = screen->root;
    m_visual = screen->root_visual;
    m_selection = internAtom(connection, "_NET_SYSTEM_TRAY_S0");
    m_opcode = internAtom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    m_manager = internAtom(connection, "MANAGER");
    if (m_selection == XCB_ATOM_NONE || m_opcode == XCB_ATOM_NONE || m_manager == XCB_ATOM_NONE)
        m_error = QStringLiteral("the X server named no tray atoms");
}

FakeXEmbedTray::~FakeXEmbedTray() {
    if (m_connection)
        xcb_disconnect(connectionOf(m_connection));
}

QString FakeXEmbedTray::appear() {
    if (!m_error.isEmpty())
        return m_error;
    if (m_window != 0)
        return QStringLiteral("the tray is already there");
    xcb_connection_t* connection = connectionOf(m_connection);
    m_window = xcb_generate_id(connection);
    // The window is 1x1, lies off the screen and is not mapped: it only has to own the selection
    // and receive messages.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, m_visual, 0, nullptr);
    xcb_set_selection_owner(connection, m_window, m_selection, XCB_CURRENT_TIME);
    // Setting the owner brings no reply, so asking for the owner is how to learn whether it
    // worked.
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_selection),
                                      nullptr),
        &std::free);
    if (!owner || owner->owner != m_window)
        return QStringLiteral("another client owns the tray selection");
    // The announcement clients wait for (ICCCM's MANAGER message).
    xcb_client_message_event_t announcement{};
    announcement.response_type = XCB_CLIENT_MESSAGE;
    announcement.format = 32;
    announcement.window = m_root;
    announcement.type = m_manager;
    // Receivers expect the time, the selection and the owner window in this order; the remaining
    // words stay zero.
    announcement.data.data32[0] = XCB_CURRENT_TIME;
    announcement.data.data32[1] = m_selection;
    announcement.data.data32[2] = m_window;
    xcb_send_event(connection, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announcement));
    // xcb buffers requests, so without the flush the announcement could wait here unsent.
    xcb_flush(connection);
    return {};
}

void FakeXEmbedTray::disappear() {
    if (m_window == 0)
        return;
    // Counts what is already waiting while m_window still identifies it; once that is 0, no
    // message matches.
    dockRequests();
    xcb_destroy_window(connectionOf(m_connection), m_window);
    xcb_flush(connectionOf(m_connection));
    m_window = 0;
}

// The count is a running total that disappear() does not reset: two requests before it and one
// after a new appear() give 3. Polling does not block, so a test has to call this again until a
// request arrives.
int FakeXEmbedTray::dockRequests() {
    if (!m_error.isEmpty())
        return 0;
    xcb_connection_t* connection = connectionOf(m_connection);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        // The top bit marks events sent by another client: a dock request arrives as 161 (33 +
        // 128) and equals XCB_CLIENT_MESSAGE, 33, once the bit is cleared.
        if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The opcode is in the second data word; the first holds a timestamp.
            if (m_window != 0 && message->window == m_window && message->type == m_opcode &&
                message->data.data32[1] == requestDock)
                ++m_dockRequests;
        }
        std::free(event);
    }
    return m_dockRequests;
}

#else

// The error is never empty in this build, so a test can find out before it waits for an icon.
FakeXEmbedTray::FakeXEmbedTray(const QString&)
    : m_error(QStringLiteral("built without xcb: no XEmbed tray")) {}
FakeXEmbedTray::~FakeXEmbedTray() = default;
QString FakeXEmbedTray::appear() {
    return m_error;
}
void FakeXEmbedTray::disappear() {}
int FakeXEmbedTray::dockRequests() {
    return 0;
}

#endif
