/*
 * Lets tests find, inspect and close another process's windows by running xdotool and opening
 * short-lived XCB connections. Lookups by process id go through xdotool searches for visible
 * windows. Each property, geometry or close request opens its own connection to the default
 * display, interns the atoms it needs, and disconnects before returning. Screen colours come from
 * grabbing a single pixel through the primary screen.
 */
#include "x11util.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <xcb/xcb.h>

namespace x11 {

QString xdotool(const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // The output is read whether or not xdotool finished within the timeout, so a slow or failed
    // run yields only what it had printed by then.
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

unsigned long waitForWindow(qint64 pid, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 100 ms. xdotool prints one window id per line and the first one is taken, so
    // with several windows the choice follows xdotool's order.
    while (!deadline.hasExpired()) {
        const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(pid)});
        if (!out.isEmpty()) return out.split(QLatin1Char('\n')).first().toULong();
        QThread::msleep(100);
    }
    return 0;
}

QList<unsigned long> visibleWindows(qint64 pid) {
    QList<unsigned long> windows;
    const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(pid)});
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows << line.toULong();
    return windows;
}

QString windowName(unsigned long window) {
    return xdotool({QStringLiteral("getwindowname"), QString::number(window)});
}

namespace {
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}
} // namespace

QString windowType(unsigned long window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, xcb_window_t(window), atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                         0, 1),
        nullptr);
    QString name;
    // Fewer than 4 bytes means the property is missing or empty, and the name stays empty.
    if (reply && xcb_get_property_value_length(reply) >= 4) {
        const xcb_atom_t type = *static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        xcb_get_atom_name_reply_t* n =
            xcb_get_atom_name_reply(c, xcb_get_atom_name(c, type), nullptr);
        if (n)
            name = QString::fromLatin1(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
        free(n);
    }
    free(reply);
    xcb_disconnect(c);
    return name;
}

void requestClose(unsigned long window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(window);
    ev.type = atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has handled the request before the connection closes:
    // a request still in flight when its client hangs up is at times dropped.
    free(xcb_request_check(c, xcb_send_event_checked(c, 0, xcb_window_t(window),
                                                     XCB_EVENT_MASK_NO_EVENT,
                                                     reinterpret_cast<const char*>(&ev))));
    xcb_disconnect(c);
}

QColor pixel(unsigned long window, int x, int y) {
    // A 1×1 grab at (x, y) relative to the window; a null image gives an invalid QColor.
    const QImage img =
        QGuiApplication::primaryScreen()->grabWindow(WId(window), x, y, 1, 1).toImage();
    return img.isNull() ? QColor() : img.pixelColor(0, 0);
}

QSize windowSize(unsigned long window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), nullptr);
    // A null reply, as for a window that does not exist, gives an invalid QSize.
    const QSize size = g ? QSize(g->width, g->height) : QSize();
    free(g);
    xcb_disconnect(c);
    return size;
}

int windowOpacity(unsigned long window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, xcb_window_t(window), atom(c, "_NET_WM_WINDOW_OPACITY"),
                         XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    int alpha = 255; // no property: opaque
    if (reply && xcb_get_property_value_length(reply) >= 4) {
        const quint32 value = *static_cast<const quint32*>(xcb_get_property_value(reply));
        // The property scales opacity to 32 bits, with 0xFFFFFFFF fully opaque; dividing by
        // 0x01010101 brings it to 0..255, so 0x80808080 gives 128.
        alpha = int(value / 0x01010101u);
    }
    free(reply);
    xcb_disconnect(c);
    return alpha;
}

} // namespace x11
